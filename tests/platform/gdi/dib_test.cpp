// CreateDIBitmap, SetDIBits and GetDIBits: every format in, round trips out,
// and headers that must be refused.
#include <algorithm>
#include <functional>

#include "gdi_fixture.h"
#include "tests/support/palette.h"
#include "win16/run.h"

namespace {

// Positions matter here. One-bit pictures use just the first two entries, black and white, and the
// run-length test builds its table from entries 0, 2, 3 and 4. The last two colours have channels
// that a 16-bit DIB cannot hold exactly, so they exercise its rounding.
const std::vector<COLORREF> kColors = {RGB(0, 0, 0),    RGB(255, 255, 255), RGB(255, 0, 0),
                                       RGB(0, 128, 0),  RGB(0, 0, 255),     RGB(128, 128, 0),
                                       RGB(8, 16, 248), RGB(200, 100, 50)};

// Colour index of pixel (x, y) of the test pictures.
int IndexAt(int x, int y, int count) { return (x + 3 * y) % count; }

// Packs rows (top-down values) into DIB rows, bottom-up unless topDown.
std::vector<uint8_t> PackRows(int width, int height, int bits, bool topDown,
                              const std::function<uint32_t(int, int)>& value) {
  // DIB rows are padded to whole 32-bit units: 5 pixels of 4 bits are 20 bits, (20 + 31) / 32 * 4
  // = 4 bytes, and 5 pixels of 24 bits take 16.
  size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  // The zero fill is needed twice over: the 1- and 4-bit cases OR their pixels in, and the padding
  // must be zero for the byte comparison in GetDIBitsRoundTrips.
  std::vector<uint8_t> out(stride * height, 0);
  for (int r = 0; r < height; ++r) {
    // The callback is asked in picture coordinates, y = 0 at the top. With height 3 and bottom-up
    // rows, the first row in memory asks for y = 2.
    int y = topDown ? r : height - 1 - r;
    uint8_t* row = &out[r * stride];
    for (int x = 0; x < width; ++x) {
      uint32_t v = value(x, y);
      switch (bits) {
        case 1:
          // The leftmost pixel is the highest bit. The value is not masked, so an index above 1
          // would spill into the neighbouring pixels.
          row[x / 8] |= static_cast<uint8_t>(v << (7 - x % 8));
          break;
        case 4:
          // The even pixel of each pair is the high nibble, so indexes must stay below 16.
          row[x / 2] |= static_cast<uint8_t>(x % 2 ? v : v << 4);
          break;
        case 8:
          row[x] = static_cast<uint8_t>(v);
          break;
        case 16: {
          // From here on the value is a COLORREF instead of an index. The word is 5-5-5 with red
          // on top, low byte first: RGB(200, 100, 50) gives fields 25, 12 and 6, the word 0x6586,
          // stored as 86 65.
          uint32_t w = (GetRValue(v) >> 3) << 10 | (GetGValue(v) >> 3) << 5 | GetBValue(v) >> 3;
          row[2 * x] = static_cast<uint8_t>(w);
          row[2 * x + 1] = static_cast<uint8_t>(w >> 8);
          break;
        }
        default:
          // Blue comes first, the reverse of a COLORREF's byte order. At 32 bits the fourth byte
          // keeps its zero from the fill.
          row[bits / 8 * x] = GetBValue(v);
          row[bits / 8 * x + 1] = GetGValue(v);
          row[bits / 8 * x + 2] = GetRValue(v);
      }
    }
  }
  return out;
}

class DibTest : public GdiTest {
 protected:
  // The colours of a bitmap's pixels, read through a memory context.
  static std::vector<COLORREF> Pixels(HBITMAP b, int width, int height) {
    // Pixels come back top row first, left to right, whatever direction the DIB had. The bitmap
    // must not be selected into another context at the time, since GDI lets a bitmap be in one
    // context only.
    HDC m = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(m, b);
    std::vector<COLORREF> out;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) out.push_back(GetPixel(m, x, y));
    // The bitmap has to leave the context before the caller can delete it.
    SelectObject(m, old);
    DeleteDC(m);
    return out;
  }
};

// One picture is packed in each format, made into a bitmap and read back as colours, so the
// expected value depends only on the colours and, at 16 bits, on their rounding.
TEST_F(DibTest, EveryBitCountAndHeaderKindMakesTheSamePicture) {
  struct Case {
    int bits;
    bool core;
    bool topDown;
  } cases[] = {{1, false, false},  {4, false, false},  {8, false, false}, {16, false, false},
               {24, false, false}, {32, false, false}, {1, true, false},  {4, true, false},
               {8, true, false},   {24, true, false},  {8, false, true},  {24, false, true}};
  const int w = 5, h = 3;
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    // One-bit pictures have only indexes 0 and 1; the others cycle through all of kColors.
    int count = c.bits == 1 ? 2 : static_cast<int>(kColors.size());
    std::vector<COLORREF> table(kColors.begin(), kColors.begin() + (c.bits <= 8 ? count : 0));
    Dib d =
        c.core ? Dib::Core(w, h, c.bits, table) : Dib::Info(w, c.topDown ? -h : h, c.bits, table);
    // A core header has no field for a shorter colour count, so the rows are looked for after the
    // full table: 12 + 3 * 256 = 780 bytes at 8 bits. The resize may move the buffer, so it comes
    // before the header pointers are taken.
    if (c.core && c.bits <= 8) {  // a core table always has 2^bits entries
      d.header.resize(12 + 3 * (size_t{1} << c.bits), 0);
    }
    d.bits = PackRows(w, h, c.bits, c.topDown, [&](int x, int y) -> uint32_t {
      int i = IndexAt(x, y, count);
      return c.bits <= 8 ? i : kColors[i];
    });
    HBITMAP b =
        CreateDIBitmap(dc, d.infoHeader(), CBM_INIT, d.bits.data(), d.info(), DIB_RGB_COLORS);
    ASSERT_NE(b, 0) << c.bits << (c.core ? " core" : " info");
    std::vector<COLORREF> want;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        COLORREF k = kColors[IndexAt(x, y, count)];
        // The top three bits are repeated below the five kept, so that full intensity stays 255.
        // For example 200 becomes 200 | 6 = 206, 100 becomes 99 and 50 becomes 49.
        auto five = [](BYTE v) { return (v & 0xF8) | v >> 5; };  // 5 bits, repeated
        if (c.bits == 16) k = RGB(five(GetRValue(k)), five(GetGValue(k)), five(GetBValue(k)));
        want.push_back(k);
      }
    EXPECT_EQ(Pixels(b, w, h), want)
        << c.bits << (c.core ? " core" : " info") << (c.topDown ? " top-down" : "");
    DeleteObject(b);
  }
  DeleteDC(dc);
}

// The data is pairs of a count and a value, with a zero count as the escape. Rows are encoded from
// the bottom up, so the last string of each case is the first row in the data. Pixels that the
// data skips are expected as '0'.
TEST_F(DibTest, RunLengthEncodedPictures) {
  // 6 x 4 pictures; the expected rows top-down as colour indexes ('0'-'3').
  struct Case {
    const char* name;
    int bits;
    DWORD compression;
    std::vector<uint8_t> data;
    std::vector<std::string> rows;
  } cases[] = {
      {"RLE8 runs, absolute run, end of line, delta and end of picture",
       8,
       BI_RLE8,
       {
           3, 1, 0, 3, 2, 3, 2, 0, 0, 0,  // bottom row: 1 1 1 2 3 2, absolute run padded
           6, 3, 0, 0,                    // row 1: 3 3 3 3 3 3
           0, 2, 2, 1, 2, 2, 0, 0,        // delta: 2 right, 1 up: row 3 at x 2: 2 2
           0, 1,
       },
       {"002200", "000000", "333333", "111232"}},
      {"RLE4 runs alternate two colours, absolute nibbles",
       4,
       BI_RLE4,
       {
           5, 0x12, 1, 0x30, 0, 0,  // bottom row: 1 2 1 2 1 3
           0, 3, 0x21, 0x30, 0, 0,  // row 1: 2 1 3, absolute, padded to 16 bits
           4, 0x33, 0, 1,           // row 2: 3 3 3 3, end of picture
       },
       {"000000", "333300", "213000", "121213"}},
  };
  // Entry 0 is black, so skipped pixels are expected to be black. The table needs only the four
  // colours that the digits of the expected rows name.
  const std::vector<COLORREF> table = {kColors[0], kColors[2], kColors[3], kColors[4]};
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    // The encoded length cannot be worked out from width and height, so the header has to carry
    // it.
    Dib d = Dib::Info(6, 4, c.bits, table, c.compression, static_cast<DWORD>(c.data.size()));
    d.bits = c.data;
    HBITMAP b =
        CreateDIBitmap(dc, d.infoHeader(), CBM_INIT, d.bits.data(), d.info(), DIB_RGB_COLORS);
    ASSERT_NE(b, 0) << c.name;
    std::vector<COLORREF> want;
    for (const std::string& row : c.rows)
      for (char ch : row) want.push_back(table[ch - '0']);
    EXPECT_EQ(Pixels(b, 6, 4), want) << c.name;
    DeleteObject(b);
  }
  DeleteDC(dc);
}

TEST_F(DibTest, HeadersThatCannotBeHonouredAreRefused) {
  struct Case {
    const char* name;
    // Changes the header of a fresh 4 x 2, 4-bit DIB in place, so that each case departs from the
    // same starting point.
    std::function<void(Dib&)> spoil;
  } cases[] = {
      {"bit count 2", [](Dib& d) { d.info()->bmiHeader.biBitCount = 2; }},
      {"bit count 0", [](Dib& d) { d.info()->bmiHeader.biBitCount = 0; }},
      {"bit count 64", [](Dib& d) { d.info()->bmiHeader.biBitCount = 64; }},
      {"two planes", [](Dib& d) { d.info()->bmiHeader.biPlanes = 2; }},
      {"zero width", [](Dib& d) { d.info()->bmiHeader.biWidth = 0; }},
      {"zero height", [](Dib& d) { d.info()->bmiHeader.biHeight = 0; }},
      {"negative width", [](Dib& d) { d.info()->bmiHeader.biWidth = -4; }},
      {"width beyond 16 bits", [](Dib& d) { d.info()->bmiHeader.biWidth = 40000; }},
      {"height beyond 16 bits", [](Dib& d) { d.info()->bmiHeader.biHeight = -70000; }},
      {"pixels beyond the bitmap limit",
       [](Dib& d) {
         // Each side alone is the largest signed 16-bit value, so a check of the sides one by one
         // would pass. Only their product, over a thousand million pixels, is too large.
         d.info()->bmiHeader.biWidth = 0x7FFF;
         d.info()->bmiHeader.biHeight = 0x7FFF;
       }},
      {"colour table larger than the bit count allows",
       [](Dib& d) { d.info()->bmiHeader.biClrUsed = 17; }},
      {"header size 20", [](Dib& d) { d.info()->bmiHeader.biSize = 20; }},
      {"bit fields", [](Dib& d) { d.info()->bmiHeader.biCompression = BI_BITFIELDS; }},
      {"unknown compression", [](Dib& d) { d.info()->bmiHeader.biCompression = 7; }},
      {"RLE8 on 4 bits", [](Dib& d) { d.info()->bmiHeader.biCompression = BI_RLE8; }},
      {"RLE4 without its size", [](Dib& d) { d.info()->bmiHeader.biCompression = BI_RLE4; }},
      {"RLE4 top-down",
       [](Dib& d) {
         // The size is filled in and the row count stays 2, so the direction of the rows is what
         // remains to be refused, not a missing size.
         d.info()->bmiHeader.biCompression = BI_RLE4;
         d.info()->bmiHeader.biSizeImage = 4;
         d.info()->bmiHeader.biHeight = -2;
       }},
      {"image size shorter than its rows", [](Dib& d) { d.info()->bmiHeader.biSizeImage = 7; }},
  };
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    Dib d = Dib::Info(4, 2, 4, std::vector<COLORREF>(16, RGB(1, 2, 3)));
    // Four pixels of 4 bits take 2 bytes, padded to 4, so two rows are exactly 8 bytes. The image
    // size of 7 above is therefore one byte short.
    d.bits.assign(8, 0x11);
    c.spoil(d);
    EXPECT_EQ(CreateDIBitmap(dc, d.infoHeader(), CBM_INIT, d.bits.data(), d.info(), DIB_RGB_COLORS),
              0)
        << c.name;
  }
  DeleteDC(dc);
}

TEST_F(DibTest, EncodedDataIsNeverReadPastItsSize) {
  // Each is cut short inside an instruction; the buffer is exactly biSizeImage.
  const std::vector<std::vector<uint8_t>> truncated = {
      {0, 5, 1, 2},  // absolute run of 5 with 2 bytes left
      {0, 2, 1},     // delta without its second byte
      {4},           // half a pair: the picture ends there
  };
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  for (size_t i = 0; i < truncated.size(); ++i) {
    Dib d = Dib::Info(4, 2, 8, {RGB(1, 1, 1), RGB(2, 2, 2)}, BI_RLE8,
                      static_cast<DWORD>(truncated[i].size()));
    d.bits = truncated[i];
    HBITMAP b =
        CreateDIBitmap(dc, d.infoHeader(), CBM_INIT, d.bits.data(), d.info(), DIB_RGB_COLORS);
    // Only the last stream makes a bitmap: a lone byte where a new pair would begin counts as the
    // end of the picture, while an escape that has begun and lacks its bytes fails the call.
    EXPECT_EQ(b != 0, i == 2) << i;
    DeleteObject(b);
  }
  // Indexes beyond a short colour table show black.
  Dib d = Dib::Info(2, 1, 8, {RGB(9, 9, 9)});
  // Two pixels, indexes 0 and 200, then two bytes of padding. The table has one entry, so 200 lies
  // beyond it.
  d.bits = {0, 200, 0, 0};
  HBITMAP b = CreateDIBitmap(dc, d.infoHeader(), CBM_INIT, d.bits.data(), d.info(), DIB_RGB_COLORS);
  EXPECT_EQ(Pixels(b, 2, 1), (std::vector<COLORREF>{RGB(9, 9, 9), RGB(0, 0, 0)}));
  DeleteObject(b);
  DeleteDC(dc);
}

TEST_F(DibTest, FailsOnDemand) {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  Dib d = Dib::Info(1, 1, 24, {});
  d.bits.assign(4, 0);
  // The number says which call from here on fails: the first still succeeds and the second returns
  // 0.
  testing_controls::FailCall(testing_controls::Fault::CreateDIBitmap, 2);
  HBITMAP first =
      CreateDIBitmap(dc, d.infoHeader(), CBM_INIT, d.bits.data(), d.info(), DIB_RGB_COLORS);
  EXPECT_NE(first, 0);
  EXPECT_EQ(CreateDIBitmap(dc, d.infoHeader(), CBM_INIT, d.bits.data(), d.info(), DIB_RGB_COLORS),
            0);
  DeleteObject(first);
  DeleteDC(dc);
}

// A DIB made a bitmap and read back with the same header on each display.
TEST_F(DibTest, GetDIBitsRoundTrips) {
  struct Case {
    int depth;  // display
    int bits;   // DIB
  } cases[] = {{24, 24}, {24, 32}, {24, 8}, {24, 4}, {24, 1},
               {16, 16}, {16, 8},  {8, 8},  {8, 4},  {8, 1}};
  const int w = 7, h = 3;
  for (const Case& c : cases) {
    // The screen is started anew for each case, before the context is created, so that context and
    // bitmap have the case's depth.
    StartScreen(32, 32, c.depth);
    int count = c.bits == 1 ? 2 : c.bits == 4 ? 16 : 40;
    // Colours every display keeps exactly: multiples of 8, and 4 for green.
    std::vector<COLORREF> colors;
    // Red and blue repeat after 32 entries, but 7 * i modulo 64 does not repeat below 64, so green
    // keeps all 40 colours distinct: entries 1 and 33 share red 8 and blue 240 but have green 28
    // and 156. Equal colours could read back as another index.
    for (int i = 0; i < count; ++i)
      colors.push_back(RGB(8 * i % 256, 4 * (i * 7 % 64), 248 - 8 * (i % 32)));
    if (c.bits == 1) colors = {RGB(0, 0, 0), RGB(255, 255, 255)};
    if (c.bits == 4) {  // the 16 colours GetDIBits uses for 4 bits with the default palette
      colors = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
                RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
    }
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // Pictures of 8 bits go through their own palette, selected and realised.
    HPALETTE palette = 0;
    if (c.bits == 8) {
      // PC_NOCOLLAPSE gives each entry a system palette slot of its own instead of sharing one
      // that has the same colour. The palette stays selected for GetDIBits too, which takes its
      // colour table from it.
      palette = testsupport::MakePalette(colors, PC_NOCOLLAPSE);
      SelectPalette(dc, palette, FALSE);
      RealizePalette(dc);
    }
    Dib in = Dib::Info(w, h, c.bits, c.bits <= 8 ? colors : std::vector<COLORREF>{});
    in.bits = PackRows(w, h, c.bits, false, [&](int x, int y) -> uint32_t {
      int i = IndexAt(x, y, count);
      return c.bits <= 8 ? i : colors[i];
    });
    HBITMAP b =
        CreateDIBitmap(dc, in.infoHeader(), CBM_INIT, in.bits.data(), in.info(), DIB_RGB_COLORS);
    ASSERT_NE(b, 0);
    // GetDIBits may write a full table of 2^bits entries, 256 at 8 bits, though the source picture
    // has only 40. The entries start out black, so the colours checked below have to come from the
    // call.
    Dib out = Dib::Info(w, h, c.bits, std::vector<COLORREF>(c.bits <= 8 ? size_t{1} << c.bits : 0));
    // Zero means the full table for the bit count.
    out.info()->bmiHeader.biClrUsed = 0;
    // The filler is nonzero, so the comparison also shows that the row padding is written as
    // zeros.
    out.bits.assign(in.bits.size(), 0xEE);
    EXPECT_EQ(GetDIBits(dc, b, 0, h, out.bits.data(), out.info(), DIB_RGB_COLORS), h);
    EXPECT_EQ(out.bits, in.bits) << "display " << c.depth << ", " << c.bits << " bits";
    for (size_t i = 0; c.bits <= 8 && i < colors.size(); ++i) {
      const RGBQUAD& q = out.info()->bmiColors[i];
      EXPECT_EQ(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), colors[i])
          << "entry " << i << ", display " << c.depth;
    }
    // The size includes padding: 7 pixels of 24 bits are 21 bytes, padded to 24, and three rows
    // make 72.
    EXPECT_EQ(out.info()->bmiHeader.biSizeImage, in.bits.size());
    // Part of the rows: the first scan line is the bottom one.
    std::vector<uint8_t> one(in.bits.size() / h);
    // Five rows are asked for from row 2 on, but only one is left, so one is returned and the
    // buffer holds just that. Row 2 is the top of the picture, hence the last row of the bottom-up
    // source.
    EXPECT_EQ(GetDIBits(dc, b, 2, 5, one.data(), out.info(), DIB_RGB_COLORS), 1);
    EXPECT_TRUE(std::equal(one.begin(), one.end(), in.bits.end() - one.size()));
    DeleteObject(b);
    // The palette was not selected out again, so the context goes before it.
    DeleteDC(dc);
    if (palette) DeleteObject(palette);
  }
}

TEST_F(DibTest, SetDIBitsReplacesRows) {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HBITMAP b = CreateCompatibleBitmap(dc, 2, 3);
  Dib d = Dib::Info(2, 3, 24, {});
  // Only DIB row 1 (the middle one) is given.
  d.bits = {0, 0, 255, 0, 255, 0, 0, 0};
  // The header describes all three rows, but the data pointer addresses the first row given, not
  // row 0 of the DIB. The bytes are blue, green, red: a red pixel, a green one and two bytes of
  // padding. The rows above and below must stay black.
  EXPECT_EQ(SetDIBits(dc, b, 1, 1, d.bits.data(), d.info(), DIB_RGB_COLORS), 1);
  EXPECT_EQ(Pixels(b, 2, 3), (std::vector<COLORREF>{0, 0, RGB(255, 0, 0), RGB(0, 255, 0), 0, 0}));
  DeleteObject(b);
  DeleteDC(dc);
}

}  // namespace

namespace {

// Adds nothing to DibTest; it groups the resource tests and borrows Pixels.
class LoadBitmapTest : public DibTest {};

TEST_F(LoadBitmapTest, BitmapResourcesArePackedDibs) {
  // 8 x 2, 1 bit: a top row of white, a bottom row of alternating pixels.
  Dib d = Dib::Info(8, 2, 1, {RGB(0, 0, 128), RGB(255, 255, 255)});
  // A bitmap resource is the header, the colour table and the rows in one block, with no file
  // header: here 40 + 8 + 8 = 56 bytes.
  std::vector<uint8_t> packed = d.header;
  for (uint8_t b : {0x55, 0, 0, 0, 0xFF, 0, 0, 0}) packed.push_back(b);
  // The missing byte is only padding of the top row, yet the load must fail: rows count with their
  // full stride.
  std::vector<uint8_t> cut(packed.begin(), packed.end() - 1);
  std::vector<uint8_t> noTable(packed.begin(), packed.begin() + 44);  // one colour of two
  // The blobs point into the vectors above, which therefore have to outlive the module. The name
  // "#7" is what the integer resource 7 is found by.
  const RESOURCE_BLOB blobs[] = {{"PATTERN", packed.data(), static_cast<DWORD>(packed.size())},
                                 {"#7", cut.data(), static_cast<DWORD>(cut.size())},
                                 {"NOTABLE", noTable.data(), static_cast<DWORD>(noTable.size())}};
  RESOURCE_MODULE module{"GdiTest", nullptr, 0, blobs, 3, nullptr, 0, nullptr, 0};
  HINSTANCE instance = run::LoadModule(&module);
  // The lower-case name must find "PATTERN", as resource names ignore case.
  HBITMAP b = LoadBitmap(instance, "pattern");
  ASSERT_NE(b, 0);
  std::vector<COLORREF> want(8, RGB(255, 255, 255));
  // In 0x55 the highest bit is 0, so even pixels take the dark blue entry and odd ones white.
  for (int x = 0; x < 8; ++x) want.push_back(x % 2 ? RGB(255, 255, 255) : RGB(0, 0, 128));
  EXPECT_EQ(Pixels(b, 8, 2), want);
  DeleteObject(b);
  EXPECT_EQ(LoadBitmap(instance, MAKEINTRESOURCE(7)), 0);  // its pixels are cut short
  EXPECT_EQ(LoadBitmap(instance, "NOTABLE"), 0);           // and this one's colour table
  EXPECT_EQ(LoadBitmap(instance, "ABSENT"), 0);
  // With no number given, the next call fails. The same resource loaded above, so the zero comes
  // from the injected fault.
  testing_controls::FailCall(testing_controls::Fault::LoadBitmap);
  EXPECT_EQ(LoadBitmap(instance, "PATTERN"), 0);
  run::FreeModule(instance);
}

}  // namespace

namespace {

// Random encoded streams in buffers of exactly biSizeImage bytes: whatever
// they say, decoding stays inside the data and the picture (the sanitizers
// watch), and a picture that is made has the header's size.
TEST_F(DibTest, RandomEncodedDataStaysInBounds) {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  uint32_t seed = 12345;
  // A fixed seed makes a failing round repeatable. The byte is taken from bits 16 to 23 because
  // the low bits of such a generator repeat after short periods.
  auto next = [&seed] {
    seed = seed * 1103515245 + 12345;
    return static_cast<uint8_t>(seed >> 16);
  };
  for (int round = 0; round < 400; ++round) {
    bool four = round % 2;
    std::vector<uint8_t> data(1 + next() % 64);
    // About a quarter of the bytes are drawn from 0, 1 and 2, the values that start an escape and
    // name end of line, end of picture and delta. Uniform bytes would seldom reach those paths.
    for (uint8_t& b : data) b = next() % 4 == 0 ? next() % 3 : next();  // many escapes
    // Small pictures make runs and deltas cross the edges often, and odd widths end 4-bit rows in
    // half a byte. With two colours, many indexes fall beyond the table.
    Dib d = Dib::Info(1 + next() % 9, 1 + next() % 7, four ? 4 : 8, {RGB(1, 2, 3), RGB(4, 5, 6)},
                      four ? BI_RLE4 : BI_RLE8, static_cast<DWORD>(data.size()));
    d.bits = data;
    HBITMAP b =
        CreateDIBitmap(dc, d.infoHeader(), CBM_INIT, d.bits.data(), d.info(), DIB_RGB_COLORS);
    // Refusing a stream is as good an answer as decoding it; only bitmaps that were made are
    // checked.
    if (!b) continue;
    BITMAP bm{};
    GetObject(b, sizeof bm, &bm);
    EXPECT_EQ(bm.bmWidth, d.infoHeader()->biWidth);
    EXPECT_EQ(bm.bmHeight, d.infoHeader()->biHeight);
    DeleteObject(b);
  }
  DeleteDC(dc);
}

}  // namespace
