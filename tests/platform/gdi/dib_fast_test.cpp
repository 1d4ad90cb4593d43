// The row fast paths of DIB conversion against the per-pixel references: the
// same surfaces, byte for byte, for every DIB format onto every surface depth,
// through the static colours and through a realised palette; and the same DIB
// rows from every surface depth.
#include <random>

#include "gdi/dc.h"
#include "gdi/dib.h"
#include "gdi/display.h"
#include "gdi/nearest_grid.h"
#include "gdi/palette.h"
#include "gdi/surface.h"
#include "gdi_fixture.h"
#include "tests/support/palette.h"

namespace {

using gdi::DibFormat;
using gdi::Surface;

struct Format {
  int bits;
  DWORD compression;
  bool topDown;
};

const Format kFormats[] = {{1, BI_RGB, false}, {4, BI_RGB, false},  {8, BI_RGB, false},
                           {8, BI_RGB, true},  {16, BI_RGB, false}, {24, BI_RGB, false},
                           {24, BI_RGB, true}, {32, BI_RGB, false}, {8, BI_RLE8, false},
                           {4, BI_RLE4, false}};

// A logical palette of `count` entries, entry i given by make(i).
template <typename Entry>
HPALETTE PaletteOf(int count, Entry make) {
  std::vector<PALETTEENTRY> entries;
  for (int i = 0; i < count; ++i) entries.push_back(make(i));
  return testsupport::MakePalette(entries);
}

class DibFastTest : public GdiTest {
 protected:
  // Converts the same DIB both ways onto surfaces of each size and compares.
  void ExpectSameBothWays(HDC handle, std::mt19937& random) {
    const gdi::DeviceContext* dc = handle ? gdi::FindDC(handle) : nullptr;
    const int width = 37, height = 11;
    for (const Format& f : kFormats) {
      // Colour tables of the full size and shorter (indexes beyond are black);
      // a few entries are colours near each other, so that matching decides.
      for (int entries : {f.bits <= 8 ? 1 << f.bits : 0, f.bits <= 8 ? 1 + f.bits / 4 : 0}) {
        std::vector<COLORREF> table;
        for (int i = 0; i < entries; ++i)
          table.push_back(i % 5 ? random() & 0xFFFFFF : RGB(120 + i % 7, 64, 200 - i % 3));
        std::vector<uint8_t> data;
        size_t stride = (static_cast<size_t>(width) * f.bits + 31) / 32 * 4;
        size_t bytes = f.compression == BI_RGB ? stride * height : 300;
        for (size_t i = 0; i < bytes; ++i) data.push_back(static_cast<uint8_t>(random()));
        // A few repeated colours, as pictures have, and the cache must keep apart.
        for (size_t i = 0; f.bits > 8 && i + 8 < bytes; i += 16) std::memcpy(&data[i], &data[0], 4);
        Dib d = Dib::Info(width, f.topDown ? -height : height, f.bits, table, f.compression,
                          f.compression == BI_RGB ? 0 : static_cast<DWORD>(bytes));
        DibFormat format;
        ASSERT_TRUE(gdi::ReadDibFormat(d.info(), DIB_RGB_COLORS, format));
        for (int depth : {1, 8, 16, 24}) {
          if (depth == 8 && gdi::DisplayDepth() != 8) continue;
          for (auto [surfaceWidth, surfaceHeight] : {std::pair{width, height}, {20, 5}, {50, 14}}) {
            for (auto [first, count] : {std::pair{0, height}, {3, 4}, {-2, 5}}) {
              Surface fast = gdi::MakeSurface(surfaceWidth, surfaceHeight, depth);
              Surface plain = gdi::MakeSurface(surfaceWidth, surfaceHeight, depth);
              bool a = gdi::DibToSurface(format, data.data(), first, count, dc, fast);
              bool b = gdi::DibToSurfacePerPixel(format, data.data(), first, count, dc, plain);
              SCOPED_TRACE(testing::Message()
                           << f.bits << " bits, compression " << f.compression
                           << (f.topDown ? " top-down" : "") << ", " << entries
                           << " colours, onto depth " << depth << " " << surfaceWidth << "x"
                           << surfaceHeight << ", rows " << first << "+" << count);
              EXPECT_EQ(a, b);
              EXPECT_TRUE(fast.pixels == plain.pixels);
            }
          }
        }
      }
    }
  }
};

TEST_F(DibFastTest, FastRowsGiveThePerPixelSurfaces) {
  std::mt19937 random(15);
  for (int depth : {24, 16, 8}) {
    StartScreen(64, 48, depth);
    ExpectSameBothWays(0, random);
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ExpectSameBothWays(dc, random);
    if (depth == 8) {
      // A realised palette of near colours: the nearest entry decides each pixel.
      HPALETTE palette = PaletteOf(120, [&](int i) {
        return PALETTEENTRY{static_cast<BYTE>(random()), static_cast<BYTE>(i * 2),
                            static_cast<BYTE>(random()),
                            static_cast<BYTE>(i % 3 ? 0 : PC_NOCOLLAPSE)};
      });
      HPALETTE old = SelectPalette(dc, palette, FALSE);
      RealizePalette(dc);
      ExpectSameBothWays(dc, random);
      SelectPalette(dc, old, FALSE);
      DeleteObject(palette);
    }
    DeleteDC(dc);
  }
}

TEST_F(DibFastTest, FastSurfaceRowsGiveThePerPixelDibs) {
  std::mt19937 random(16);
  for (int depth : {8, 16, 24}) {
    Surface s = gdi::MakeSurface(23, 9, depth);
    for (uint8_t& b : s.pixels) b = static_cast<uint8_t>(random() % 7 ? random() : 0);
    for (int bits : {1, 4, 8, 16, 24, 32}) {
      gdi::DibTable table;
      for (int i = 0; bits <= 8 && i < 1 << bits; ++i)
        table.colors.push_back({static_cast<BYTE>(random()), static_cast<BYTE>(random()),
                                static_cast<BYTE>(random()), 0});
      for (int& e : table.bySystem)
        e = bits <= 8 && random() % 2 ? static_cast<int>(random() % (1u << bits)) : -1;
      for (auto [width, height] : {std::pair{23, 9}, {10, 4}, {30, 12}}) {
        for (bool topDown : {false, true}) {
          Dib d = Dib::Info(width, topDown ? -height : height, bits,
                            std::vector<COLORREF>(table.colors.size()));
          DibFormat f;
          ASSERT_TRUE(gdi::ReadDibFormat(d.info(), DIB_RGB_COLORS, f));
          for (auto [first, count] : {std::pair{0, height}, {2, height - 2}}) {
            std::vector<uint8_t> fast(f.stride * count, 0xEE), plain(f.stride * count, 0x11);
            gdi::SurfaceToDib(f, table, s, first, count, fast.data());
            gdi::SurfaceToDibPerPixel(f, table, s, first, count, plain.data());
            EXPECT_EQ(fast, plain)
                << "depth " << depth << " to " << bits << " bits " << width << "x" << height
                << (topDown ? " top-down" : "") << " rows " << first << "+" << count;
          }
        }
      }
    }
  }
}

// Bitmaps that the DIB covers whole are not cleared first; others must be,
// even where memory of an earlier bitmap (all white) comes back.
TEST_F(DibFastTest, PixelsTheDibDoesNotReachStayBlack) {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  for (int round = 0; round < 3; ++round) {
    Dib white = Dib::Info(16, 16, 24, {});
    white.bits.assign(16 * 16 * 3, 0xFF);
    HBITMAP full =
        CreateDIBitmap(dc, white.infoHeader(), CBM_INIT, white.bits.data(), white.info(), 0);
    ASSERT_NE(full, 0);
    DeleteObject(full);
    Dib small = Dib::Info(4, 4, 24, {});
    small.bits.assign(4 * 4 * 3, 0x80);
    HBITMAP part =
        CreateDIBitmap(dc, white.infoHeader(), CBM_INIT, small.bits.data(), small.info(), 0);
    ASSERT_NE(part, 0);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, part);
    EXPECT_EQ(GetPixel(memory, 3, 3), RGB(128, 128, 128));
    EXPECT_EQ(GetPixel(memory, 4, 3), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory, 0, 4), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(memory, 15, 15), RGB(0, 0, 0));
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(part);
  }
  DeleteDC(dc);
}

// The grid that large conversions match through gives the matcher's answers,
// for colours of 3 and of 4 bytes: the static colours alone, and a realised
// palette of near and equal colours (ties go to the first candidate).
TEST_F(DibFastTest, NearestGridMatchesAsTheMatcher) {
  StartScreen(64, 48, 8);
  std::mt19937 random(17);
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HPALETTE palette = PaletteOf(200, [&](int i) {
    return PALETTEENTRY{static_cast<BYTE>(i < 100 ? random() : 40 + i % 9),
                        static_cast<BYTE>(i < 100 ? random() : 200 - i % 5),
                        static_cast<BYTE>(i < 100 ? random() : 90), PC_NOCOLLAPSE};
  });
  for (bool withPalette : {false, true}) {
    HPALETTE old = 0;
    if (withPalette) {
      old = SelectPalette(dc, palette, FALSE);
      RealizePalette(dc);
    }
    gdi::ColorMatcher matcher(withPalette ? gdi::FindDC(dc) : nullptr, 8);
    // The colours as blue, green, red bytes, and again with a fourth byte.
    std::vector<COLORREF> colours;
    std::vector<uint8_t> three, four;
    for (int i = 0; i < 200000; ++i) {
      COLORREF c = random() & 0xFFFFFF;
      if (i % 4 == 0) c = RGB(40 + i % 11, 198 + i % 7, 88 + i % 5);  // among the near ones
      colours.push_back(c);
    }
    // Every colour of some whole cells of 8 x 8 x 8 values, where the grid
    // works out one answer for all or an answer for each.
    for (int cell = 0; cell < 64; ++cell) {
      COLORREF low = random() & 0xF8F8F8;
      for (int k = 0; k < 512; ++k) colours.push_back(low + RGB(k & 7, k >> 3 & 7, k >> 6));
    }
    for (COLORREF c : colours) {
      three.insert(three.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
      four.insert(four.end(), {GetBValue(c), GetGValue(c), GetRValue(c), 0xA5});
    }
    std::vector<uint8_t> want;
    for (COLORREF c : colours) want.push_back(static_cast<uint8_t>(matcher.Match(c)));
    std::vector<gdi::VectorMethod> methods = {gdi::VectorMethod::kPlain};
    if (gdi::VectorAvailable()) methods.push_back(gdi::VectorMethod::kVector);
    for (gdi::VectorMethod method : methods)
      for (int step : {3, 4}) {
        gdi::NearestGrid grid(matcher.Colors(), matcher.Pixels(), method);
        // Not a whole number of vector groups: the last colours are matched alone.
        std::vector<uint8_t> out(colours.size() + 1, 0xA5);
        size_t count = colours.size() - 7;
        grid.Match(step == 3 ? three.data() : four.data(), step, count, out.data());
        for (size_t i = 0; i < count; ++i)
          ASSERT_EQ(out[i], want[i]) << std::hex << colours[i] << " palette " << withPalette
                                     << " step " << step << " method " << static_cast<int>(method);
        EXPECT_EQ(out[count], 0xA5);
      }
    if (withPalette) SelectPalette(dc, old, FALSE);
  }
  DeleteObject(palette);
  DeleteDC(dc);
}

// A conversion large enough to match through the grid, onto the 8-bit display
// through a realised palette: the same surface as pixel by pixel.
TEST_F(DibFastTest, LargeRgbPicturesOnTheEightBitDisplay) {
  StartScreen(64, 48, 8);
  std::mt19937 random(18);
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HPALETTE palette = PaletteOf(64, [&](int) {
    return PALETTEENTRY{static_cast<BYTE>(random()), static_cast<BYTE>(random()),
                        static_cast<BYTE>(random()), PC_NOCOLLAPSE};
  });
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  const int width = 300, height = 256;
  for (int bits : {16, 24, 32}) {
    Dib d = Dib::Info(width, height, bits, {});
    d.bits.resize(static_cast<size_t>(width) * bits / 8 * height);
    for (uint8_t& b : d.bits) b = static_cast<uint8_t>(random());
    DibFormat f;
    ASSERT_TRUE(gdi::ReadDibFormat(d.info(), DIB_RGB_COLORS, f));
    Surface fast = gdi::MakeSurface(width, height, 8), plain = gdi::MakeSurface(width, height, 8);
    ASSERT_TRUE(gdi::DibToSurface(f, d.bits.data(), 0, height, gdi::FindDC(dc), fast));
    ASSERT_TRUE(gdi::DibToSurfacePerPixel(f, d.bits.data(), 0, height, gdi::FindDC(dc), plain));
    EXPECT_TRUE(fast.pixels == plain.pixels) << bits << " bits";
  }
  SelectPalette(dc, old, FALSE);
  DeleteObject(palette);
  DeleteDC(dc);
}

// 8-bit pictures larger than the caches (over 8 MiB of pixels), whose rows go
// past them, on every display depth: the same surfaces as pixel by pixel. The
// width is not a whole number of 64-byte lines, so rows start at every offset.
TEST_F(DibFastTest, LargeIndexedPicturesOnEveryDisplay) {
  std::mt19937 random(20);
  std::vector<COLORREF> table;
  for (int i = 0; i < 256; ++i) table.push_back(random() & 0xFFFFFF);
  const int width = 4096 + 40;
  for (int depth : {24, 16, 8}) {
    StartScreen(64, 48, depth);
    int height = (9 << 20) / (width * gdi::BytesPerPixel(depth));
    Dib d = Dib::Info(width, height, 8, table);
    d.bits.resize(static_cast<size_t>(width) * height);
    for (uint8_t& b : d.bits) b = static_cast<uint8_t>(random());
    DibFormat f;
    ASSERT_TRUE(gdi::ReadDibFormat(d.info(), DIB_RGB_COLORS, f));
    Surface fast = gdi::MakeSurface(width, height, depth, false);
    Surface plain = gdi::MakeSurface(width, height, depth);
    ASSERT_TRUE(gdi::DibToSurface(f, d.bits.data(), 0, height, nullptr, fast));
    ASSERT_TRUE(gdi::DibToSurfacePerPixel(f, d.bits.data(), 0, height, nullptr, plain));
    EXPECT_TRUE(fast.pixels == plain.pixels) << "depth " << depth;
  }
}

// A 16-bit bitmap holding every 5-6-5 value, in rows that end in a partial
// vector, read back as 24- and 32-bit DIBs: each pixel's widened colour, and
// zero padding.
TEST_F(DibFastTest, SixteenBitBitmapsReadBackAsTheirWidenedColours) {
  StartScreen(64, 48, 16);
  const int width = 259, height = 254;  // 259 x 254 pixels >= 64K
  std::vector<uint8_t> words(2 * width * height);
  for (size_t i = 0; i < words.size() / 2; ++i)
    words[2 * i] = static_cast<uint8_t>(i), words[2 * i + 1] = static_cast<uint8_t>(i >> 8);
  HBITMAP bitmap = CreateBitmap(width, height, 1, 16, words.data());
  ASSERT_TRUE(bitmap);
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  for (int bits : {24, 32}) {
    Dib d = Dib::Info(width, height, bits, {});
    size_t stride = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
    d.bits.assign(stride * height, 0xEE);
    ASSERT_EQ(GetDIBits(dc, bitmap, 0, height, d.bits.data(), d.info(), DIB_RGB_COLORS), height);
    std::vector<uint8_t> expected(stride * height, 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        size_t i = static_cast<size_t>(y) * width + x;
        COLORREF c = gdi::Rgb565Colors()[i & 0xFFFF];
        uint8_t* p = &expected[(height - 1 - y) * stride + x * (bits / 8)];
        p[0] = GetBValue(c), p[1] = GetGValue(c), p[2] = GetRValue(c);
      }
    EXPECT_EQ(d.bits, expected) << bits << " bits";
  }
  DeleteDC(dc);
  DeleteObject(bitmap);
}

// Each field widened by repeating its top bits, so that narrowing the colour
// again gives the pixel back.
TEST(Rgb565Test, TableHoldsEachPixelsWidenedColour) {
  const auto& colors = gdi::Rgb565Colors();
  for (uint32_t p = 0; p < 0x10000; ++p) {
    uint32_t r = p >> 11, g = p >> 5 & 0x3F, b = p & 0x1F;
    ASSERT_EQ(colors[p], RGB(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2)) << p;
    ASSERT_EQ(gdi::RgbToPixel(16, colors[p]), p) << p;
  }
}

}  // namespace
