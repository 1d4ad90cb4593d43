// The picture reader on real files: every kind of bitmap and container shown
// pixel for pixel, the palette and header block it hands back, and each
// failure with its message.
#include "messages.h"
#include "support.h"
#include "tools/common/child_process.h"

namespace picture_test {
namespace {

// Runs one read in its constructor and owns whatever comes back, so a test case needs no cleanup
// of its own. x and y start at -1, a value no fixture has, so a later 0 shows that the reader
// wrote them. Copying an object would make two owners delete the same handles.
struct Read {
  HBITMAP bitmap = 0;
  HPALETTE palette = 0;
  int16_t x = -1, y = -1;
  HGLOBAL header = 0, bits = 0;

  // A palette passed as held is handed to the reader through the palette variable. The caller must
  // not delete it afterwards: either the reader has replaced it, or the destructor deletes it.
  Read(const std::string& dir, const std::string& name, HPALETTE held = 0) : palette(held) {
    bitmap = ReadPictureFile(hMainWnd, dir.c_str(), name.c_str(), &palette, &x, &y, &header, &bits);
  }
  // Tests that compare live object counts put the object in an inner block, so that this has run
  // before they count again.
  ~Read() {
    if (bitmap) DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
    FreeGlobalBlock(&header);
    FreeGlobalBlock(&bits);
  }
  // Needs a header block, so a test of a failed read has to check header first.
  const BITMAPINFOHEADER* Info() const {
    return static_cast<const BITMAPINFOHEADER*>(GlobalLock(header));
  }
  // The table starts 40 bytes in, with four-byte entries, for core files too, because the reader
  // hands back their header in the 40-byte form.
  const RGBQUAD* Colours() const {
    return reinterpret_cast<const RGBQUAD*>(static_cast<const BYTE*>(GlobalLock(header)) + 40);
  }
};

// GetObject on a palette writes its entry count as a WORD. A null handle, or one that GetObject
// refuses because the palette is deleted, counts as 0, which lets a test tell whether a palette it
// held is gone.
int PaletteEntries(HPALETTE palette) {
  WORD entries = 0;
  return palette && GetObject(palette, sizeof entries, &entries) ? entries : 0;
}

// The fatal checks leave only this function; the calling test goes on with its next check or case.
// The sizes are compared first, since the loops take their limits from the reference.
void ExpectPixels(const Read& read, const Reference& ref, const std::string& what) {
  ASSERT_NE(0, read.bitmap) << what;
  SIZE size = BitmapSize(read.bitmap);
  ASSERT_EQ(ref.width, size.cx) << what;
  ASSERT_EQ(ref.height, size.cy) << what;
  // Counts mismatches only, because the increment is reached after the comparison has failed. The
  // first three are reported and the rest stay silent, so a wholly wrong picture does not flood
  // the output.
  int wrong = 0;
  for (int y = 0; y < ref.height; y++)
    for (int x = 0; x < ref.width; x++)
      if (BitmapPixel(read.bitmap, read.palette, x, y) != ref.At(x, y) && wrong++ < 3)
        ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex
                      << BitmapPixel(read.bitmap, read.palette, x, y) << " not " << ref.At(x, y);
}

TEST(ReadPictureFile, EveryKindShowsItsPixels) {
  struct Case {
    const char* file;
    const char* reference;  // the uncompressed bitmap it shows
    int16_t x, y;
    // 0 stands for no palette at all, as with the 24-bit pictures; a file that declares 16 colours
    // gets 16 entries, not 256.
    int paletteEntries;
  } cases[] = {
      {"bm1-info.bmp", "bm1-info.bmp", 0, 0, 2},
      {"bm1-core.bmp", "bm1-core.bmp", 0, 0, 2},
      {"bm4-info.bmp", "bm4-info.bmp", 0, 0, 16},
      {"bm4-core.bmp", "bm4-core.bmp", 0, 0, 16},
      {"bm8-info.bmp", "bm8-info.bmp", 0, 0, 256},
      {"bm8-core.bmp", "bm8-core.bmp", 0, 0, 256},
      {"bm24-info.bmp", "bm24-info.bmp", 0, 0, 0},
      {"bm24-core.bmp", "bm24-core.bmp", 0, 0, 0},
      {"bm8-used16.bmp", "bm8-used16.bmp", 0, 0, 16},
      {"bm8-rle.bmp", "bm8-bands.bmp", 0, 0, 256},
      {"big8.bmp", "big8.bmp", 0, 0, 256},
      {"big24.bmp", "big24.bmp", 0, 0, 0},
      {"c0-8.pic", "bm8-info.bmp", 100, 50, 256},
      {"c1-8.pic", "bm8-info.bmp", 0, 0, 256},
      {"c2-8.pic", "bm8-info.bmp", 0, 0, 256},
      {"c1-24.pic", "bm24-info.bmp", 0, 0, 0},
      {"c2-big8.pic", "big8.bmp", 0, 0, 256},
      {"c2-small8-at.pic", "small8.bmp", 10, 5, 256},
      {"container.bmp", "bm8-info.bmp", 0, 0, 256},
  };
  for (const Case& c : cases) {
    Read read(FixtureDos(), c.file);
    ExpectPixels(read, Reference(ReadHostFile(FixtureDir() + c.reference)), c.file);
    EXPECT_EQ(c.x, read.x) << c.file;
    EXPECT_EQ(c.y, read.y) << c.file;
    EXPECT_EQ(c.paletteEntries, PaletteEntries(read.palette)) << c.file;
  }
}

// PC_NOCOLLAPSE gives an entry its own place in the system palette instead of matching it to a
// colour already there. Each of the 16 entries must carry it and keep the file's colour at the
// same index.
TEST(ReadPictureFile, PaletteEntriesDoNotCollapse) {
  Read read(FixtureDos(), "bm8-used16.bmp");
  PALETTEENTRY entries[16];
  ASSERT_EQ(16, GetPaletteEntries(read.palette, 0, 16, entries));
  Reference ref(ReadHostFile(FixtureDir() + "bm8-used16.bmp"));
  for (int i = 0; i < 16; i++) {
    EXPECT_EQ(PC_NOCOLLAPSE, entries[i].peFlags) << i;
    EXPECT_EQ(ref.table[i], RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue)) << i;
  }
}

TEST(ReadPictureFile, HeaderBlockAsHandedToGdi) {
  // A device without a palette realises nothing, so a short table is widened.
  Read used16(FixtureDos(), "bm8-used16.bmp");
  const BITMAPINFOHEADER* info = used16.Info();
  // Zero tells GDI that the table is full, 256 entries at 8 bits, so the block must really hold
  // that many although the file supplies 16.
  EXPECT_EQ(0u, info->biClrUsed);
  EXPECT_EQ(0u, info->biClrImportant);
  EXPECT_EQ(static_cast<DWORD>(40 * 23), info->biSizeImage);
  const RGBQUAD* colours = used16.Colours();
  EXPECT_NE(0, colours[15].rgbRed | colours[15].rgbGreen | colours[15].rgbBlue);
  // The entries the file did not supply have to be zero rather than leftover memory, since GDI may
  // now read them.
  for (int i = 16; i < 256; i++)
    EXPECT_EQ(0,
              colours[i].rgbRed | colours[i].rgbGreen | colours[i].rgbBlue | colours[i].rgbReserved)
        << i;

  Read core(FixtureDos(), "bm8-core.bmp");
  info = core.Info();
  // The file's 12-byte core header arrives as a 40-byte info header, so the code after the read
  // deals with one layout.
  EXPECT_EQ(40u, info->biSize);
  // Rows are padded to four bytes: 37 pixels of 8 bits give (296 + 31) >> 5 = 10 units of four,
  // the 40 bytes a row used in the size checks.
  EXPECT_EQ(37, info->biWidth);
  EXPECT_EQ(23, info->biHeight);
  EXPECT_EQ(8, info->biBitCount);
  EXPECT_EQ(static_cast<DWORD>(BI_RGB), info->biCompression);
  // Core tables store three bytes a colour, so the fourth byte is the reader's to clear.
  EXPECT_EQ(0, core.Colours()[0].rgbReserved);

  // RLE data is sized as uncompressed rows.
  Read rle(FixtureDos(), "bm8-rle.bmp");
  EXPECT_EQ(static_cast<DWORD>(BI_RLE8), rle.Info()->biCompression);
  EXPECT_EQ(static_cast<DWORD>(40 * 23), rle.Info()->biSizeImage);
  EXPECT_EQ(static_cast<DWORD>(40 * 23), GlobalSize(rle.bits));
}

// The file has 16 filler bytes between table and pixels, and its offset field correctly says 1094.
// The reader is expected to start at the table's end, 1078, so the filler shows as pixels: the
// bottom row is twelve 0xEE bytes, the next one four more and then 0 to 7.
TEST(ReadPictureFile, PixelsFollowTheColourTableWhateverTheOffsetSays) {
  BitmapSpec spec;
  spec.width = 12;
  spec.height = 5;
  spec.gap = 16;
  Bytes file = MakeBitmap(spec);
  std::string name = Scratch("offbits.bmp", file);
  Bytes asRead = file;
  // Only the reference copy gets the offset 1078; the file on disk keeps 1094. The decoder trusts
  // this field, so the patch makes it start where the reader does.
  Put32(asRead, 10, 14 + 40 + 256 * 4);
  Read read(scratchDos, name);
  ExpectPixels(read, Reference(asRead), name);
}

TEST(ReadPictureFile, WideAndDeepInfoHeaders) {
  struct Case {
    int bits;
    int32_t width;
  } cases[] = {{16, 7}, {32, 5}, {24, 7}};
  for (const Case& c : cases) {
    BitmapSpec spec;
    spec.bits = c.bits;
    spec.width = c.width;
    spec.height = 3;
    // Set by hand because MakeBitmap sizes info headers above 8 bits as 24-bit rows. For 32 bits
    // and width 5 that would be 16 bytes a row where 20 are needed, and the pixels would be cut
    // short.
    spec.pixels = RowBytes(c.bits, c.width) * 3;
    Bytes file = MakeBitmap(spec);
    std::string name = Scratch("deep" + std::to_string(c.bits) + ".bmp", file);
    Read read(scratchDos, name);
    ASSERT_NE(0, read.bitmap) << c.bits;
    EXPECT_EQ(static_cast<DWORD>(spec.pixels), GlobalSize(read.bits)) << c.bits;
    EXPECT_EQ(0, read.palette) << c.bits;
    if (c.bits == 32) {
      // Bottom-up: the first four file bytes are the bottom row's first pixel.
      EXPECT_EQ(RGB(2, 1, 0), BitmapPixel(read.bitmap, 0, 0, 2));
    }
  }
}

// A count between 8 and 24 other than 16 is read as 24-bit rows; GDI, handed
// the file's count, refuses it, and the read ends without a message.
TEST(ReadPictureFile, CountsBelow24AreSizedAs24Bits) {
  // MakeBitmap writes 24-bit rows for these counts, so the file holds the 60 bytes the reader asks
  // for: 20 bytes a row, three rows. With 12-bit rows the same header fails earlier, as the
  // bits12.bmp failure case shows.
  for (int bits : {12, 20}) {
    BitmapSpec spec;
    spec.bits = bits;
    spec.width = 6;
    spec.height = 3;
    spec.colours = 0;
    std::string name = Scratch("bits" + std::to_string(bits) + "-24rows.bmp", MakeBitmap(spec));
    LOGPALETTE lp = {0x300, 1, {{1, 2, 3, 0}}};
    size_t from = events.size();
    Read read(scratchDos, name, CreatePalette(&lp));
    EXPECT_EQ(0, read.bitmap) << bits;
    // The held palette is already gone here: the refusal comes after the palette stage, and a
    // picture above 8 bits leaves none in its place.
    EXPECT_EQ(0, read.palette) << bits;
    EXPECT_EQ(from, events.size()) << bits << ": " << events.back();
    ASSERT_NE(0, read.header) << bits;
    EXPECT_EQ(bits, read.Info()->biBitCount);
    EXPECT_EQ(static_cast<DWORD>(RowBytes(24, 6) * 3), read.Info()->biSizeImage);
    EXPECT_EQ(static_cast<DWORD>(RowBytes(24, 6) * 3), GlobalSize(read.bits));
  }
}

TEST(ReadPictureFile, PaletteVariableIsReplacedOnceReached) {
  LOGPALETTE lp = {0x300, 1, {{1, 2, 3, 0}}};
  // A 24-bit picture deletes the palette held and leaves none.
  HPALETTE held = CreatePalette(&lp);
  {
    Read read(FixtureDos(), "bm24-info.bmp", held);
    EXPECT_NE(0, read.bitmap);
    EXPECT_EQ(0, read.palette);
    // The old handle no longer answers, so the palette was deleted and not merely dropped from the
    // variable.
    EXPECT_EQ(0, PaletteEntries(held));
  }
  // A failure before the palette stage leaves the variable alone.
  held = CreatePalette(&lp);
  {
    Read read(FixtureDos(), "hdr64.bmp", held);
    EXPECT_EQ(0, read.bitmap);
    EXPECT_EQ(held, read.palette);
    EXPECT_EQ(1, PaletteEntries(held));
  }
}

// The same variables go through three reads. The live count stays at two blocks above the start
// instead of growing by two a file, which also shows that the reader's temporary blocks are
// released.
TEST(ReadPictureFile, BlocksOfAnEarlierCallAreFreed) {
  int before = Live("global");
  HPALETTE palette = 0;
  int16_t x, y;
  HGLOBAL header = 0, bits = 0;
  for (const char* file : {"bm8-info.bmp", "big24.bmp", "bm4-core.bmp"}) {
    HBITMAP bitmap =
        ReadPictureFile(hMainWnd, FixtureDos().c_str(), file, &palette, &x, &y, &header, &bits);
    ASSERT_NE(0, bitmap) << file;
    DeleteObject(bitmap);
    EXPECT_EQ(before + 2, Live("global")) << file;
  }
  if (palette) DeleteObject(palette);
  FreeGlobalBlock(&header);
  FreeGlobalBlock(&bits);
  EXPECT_EQ(before, Live("global"));
}

// One file that must be refused. The order of the reader's stages shows in paletteReached: true
// means the failure comes after the held palette was replaced or deleted.
struct Failure {
  std::string what;
  std::string name;  // in the fixture folder, or written to the scratch folder
  Bytes data;        // empty: a fixture (or no file at all)
  int message;
  bool paletteReached;
};

// The small base picture is 6 x 3 at 8 bits, with 8-byte rows and 24 pixel bytes. The lambda
// changes a fresh copy of it each time, so no case inherits another's damage.
std::vector<Failure> Failures() {
  BitmapSpec small;
  small.width = 6;
  small.height = 3;
  auto with = [&](auto change) {
    BitmapSpec s = small;
    change(s);
    return MakeBitmap(s);
  };
  Bytes bmpOnly = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Bytes plain = MakeBitmap(small);
  // File header, info header and 256 four-byte colours: 1078 bytes, the part a container stores
  // unpacked ahead of its table and packed data.
  long headerEnd = 14 + 40 + 1024;
  Bytes bigTable = MakeContainer(plain, 1, 0, 0, Bytes(1032, 0), Bytes{0}, headerEnd);
  Bytes longPacked = MakeContainer(plain, 2, 0, 0, {}, Bytes{0x00}, headerEnd);
  // Raises the packed size field after the container is built. The fileSize field still matches
  // the real length, so the file passes that check and fails only when the packed bytes run out.
  Put32(longPacked, 6, 100000);
  // Several cases sit just past a limit: 17 colours where 4 bits allow 16, 25 bits where 24 is
  // read, a table of 1032 bytes against 1028. The 12-bit rows make 36 bytes where 60 are wanted,
  // so that file ends as cut short (77) and not as a bad header (82).
  return {
      {"missing file", "nosuch.bmp", {}, 69, false},
      {"empty file", "empty.bmp", {}, 73, false},
      {"pixels cut short", "short.bmp", {}, 77, true},
      {"only a file header", "header.bmp", bmpOnly, 77, false},
      {"not a bitmap", "notbmp.bmp", {}, 81, false},
      {"fileSize one byte off", "filesize.pic", {}, 81, false},
      {"header size 64", "hdr64.bmp", {}, 82, false},
      {"bit count 0", "bits0.bmp", {}, 82, false},
      {"method 3 after its data", "method3.pic", {}, 84, true},
      {"RLE shorter than its rows", "rle-short.bmp",
       with([](BitmapSpec& s) { s.compression = BI_RLE8, s.pixels = 6; }), 77, true},
      {"more colours than 8 bits allow", "clr300.bmp",
       with([](BitmapSpec& s) { s.clrUsed = 300, s.colours = 0; }), 82, false},
      {"more colours than 4 bits allow", "clr17.bmp",
       with([](BitmapSpec& s) { s.bits = 4, s.clrUsed = 17; }), 82, false},
      {"12 bits with only 12-bit rows", "bits12.bmp",
       with([](BitmapSpec& s) { s.bits = 12, s.colours = 0, s.pixels = RowBytes(12, 6) * 3; }), 77,
       true},
      {"more than 24 bits", "bits25.bmp", with([](BitmapSpec& s) { s.bits = 25, s.colours = 0; }),
       82, false},
      {"16 bits with bit fields", "fields16.bmp",
       with([](BitmapSpec& s) { s.bits = 16, s.compression = BI_BITFIELDS, s.colours = 0; }), 82,
       false},
      {"core header of 32 bits", "core32.bmp",
       with([](BitmapSpec& s) { s.core = true, s.bits = 32, s.colours = 0; }), 82, false},
      {"width 0", "width0.bmp", with([](BitmapSpec& s) { s.width = 0; }), 82, false},
      {"negative height", "height-3.bmp", with([](BitmapSpec& s) { s.height = -3; }), 82, false},
      {"width beyond 16 bits", "wide.bmp",
       with([](BitmapSpec& s) { s.width = 40000, s.pixels = 8; }), 82, false},
      {"value table beyond 1028 bytes", "table.pic", bigTable, 84, true},
      {"packed data beyond the file", "packed.pic", longPacked, 77, true},
  };
}

TEST(ReadPictureFile, FailuresShowTheirMessageWithThePath) {
  LOGPALETTE lp = {0x300, 1, {{1, 2, 3, 0}}};
  for (const Failure& f : Failures()) {
    // Empty data marks a name in the fixture folder; otherwise the file is written to the scratch
    // folder first. The expected message is built from the same folder.
    std::string dir = f.data.empty() ? FixtureDos() : scratchDos;
    if (!f.data.empty()) Scratch(f.name, f.data);
    // Each case needs a new palette, because either the reader or the Read object deletes it.
    HPALETTE held = CreatePalette(&lp);
    int files = Live("file");
    size_t from = events.size();
    {
      Read read(dir, f.name, held);
      EXPECT_EQ(0, read.bitmap) << f.what;
      EXPECT_TRUE(ShownSince(from, Message(f.message, dir + f.name))) << f.what;
      EXPECT_EQ(f.paletteReached, read.palette != held) << f.what;
      // The position is cleared even when the read fails early, as for a missing file; the object
      // set it to -1.
      EXPECT_EQ(0, read.x) << f.what;
      EXPECT_EQ(0, read.y) << f.what;
    }
    EXPECT_EQ(files, Live("file")) << f.what << ": the slot stays open";
    EXPECT_EQ(-1, FileSlots[0].hFile) << f.what;
  }
}

// The padding makes the folder text 141 characters with its backslash. The message names the file
// alone, not the path. The scratch path must be shorter than 140 characters, or the subtraction
// wraps.
TEST(ReadPictureFile, PathLongerThanItsBufferIsRefused) {
  std::string dir = scratchDos + std::string(140 - scratchDos.size(), 'd') + "\\";
  size_t from = events.size();
  Read read(dir, "x.bmp");
  EXPECT_EQ(0, read.bitmap);
  EXPECT_TRUE(ShownSince(from, Message(69, "x.bmp")));
}

TEST(ReadPictureFile, NoFreeSlotIsRefused) {
  std::string path = FixtureDos() + "small8.bmp";
  std::vector<int16_t> taken;
  // Opens the same file until no slot is free. The slot is recorded after the body, so the list
  // holds just the slots that were opened.
  for (int16_t slot; (slot = FindFreeFileSlot()) >= 0; taken.push_back(slot))
    ASSERT_EQ(0, OpenFileSlot(hMainWnd, path.c_str(), OF_READ, slot, 1, 0));
  size_t from = events.size();
  {
    Read read(FixtureDos(), "small8.bmp");
    EXPECT_EQ(0, read.bitmap);
    EXPECT_TRUE(ShownSince(from, Message(50, "")));
  }
  // With the slots closed the same file must read again, which shows that the full table alone
  // caused the refusal.
  for (int16_t slot : taken) CloseFileSlot(slot);
  Read read(FixtureDos(), "small8.bmp");
  EXPECT_NE(0, read.bitmap);
}

}  // namespace
}  // namespace picture_test

namespace picture_test {
namespace {

// Containers whose packed data does not fit its picture: the unpackers stop
// at the ends of their blocks, and what no stream reached stays black.
TEST(ReadPictureFile, PackedDataIsHeldToItsBlocks) {
  BitmapSpec spec;
  spec.bits = 24;
  spec.width = 4;  // 12-byte rows: 24 bytes of pixels
  spec.height = 2;
  Bytes plain = MakeBitmap(spec);
  // A 24-bit bitmap has no colour table, so its headers end at byte 54.
  const long headerEnd = 14 + 40;
  // Two four-byte entries: entry 0 is black and entry 1 holds four different bytes, so a copy that
  // is shifted or cut shows in the result.
  Bytes table(8, 0);
  table[4] = 0x11, table[5] = 0x22, table[6] = 0x33, table[7] = 0x44;
  // 200 units of four bytes would be 800 bytes; the block has room for six units, and the unpacker
  // must stop there without an end code.
  Bytes endless = {0x71, 200};       // 200 units of entry 1, no end code
  Bytes shortRun = {0x11};           // one unit, no end code
  Bytes beyond = {0x1F, 200, 0x00};  // an entry the table does not supply
  // These 55 bytes of output exceed the 24-byte block; the copies repeat the one literal, hence a
  // block full of 0x41.
  Bytes lzssLong = {0x01, 0x41, 0xEE, 0xFF, 0xEE, 0xFF, 0xEE, 0xFF};  // 1 + 18 x 3 bytes
  struct Case {
    const char* what;
    Bytes file;
    Bytes pixels;  // the bits block as read
  } cases[] = {
      {"run table past the image", MakeContainer(plain, 1, 0, 0, table, endless, headerEnd),
       Bytes{0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44,
             0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44}},
      {"run table ending early", MakeContainer(plain, 1, 0, 0, table, shortRun, headerEnd),
       [] {
         Bytes b(24, 0);
         b[0] = 0x11, b[1] = 0x22, b[2] = 0x33, b[3] = 0x44;
         return b;
       }()},
      {"table entry beyond the table", MakeContainer(plain, 1, 0, 0, table, beyond, headerEnd),
       Bytes(24, 0)},
      {"LZSS past the image", MakeContainer(plain, 2, 0, 0, {}, lzssLong, headerEnd),
       Bytes(24, 0x41)},
  };
  for (const Case& c : cases) {
    std::string name = Scratch("packed.pic", c.file);
    Read read(scratchDos, name);
    ASSERT_NE(0, read.bitmap) << c.what;
    ASSERT_EQ(24u, GlobalSize(read.bits)) << c.what;
    const BYTE* bits = static_cast<const BYTE*>(GlobalLock(read.bits));
    EXPECT_EQ(c.pixels, Bytes(bits, bits + 24)) << c.what;
  }
}

// Refused memory, contexts and bitmaps end the read without a message of
// the reader's own and without leaving anything behind.
TEST(ReadPictureFile, PlatformRefusalsEndTheReadQuietly) {
  using testing_controls::Fault;
  // nth counts the calls of that kind from the moment the fault is set. A method 2 file makes the
  // five allocations listed, and the palette exists from the fourth on, so paletteMade changes
  // there.
  struct Case {
    Fault fault;
    int nth;
    bool paletteMade;
  } cases[] = {
      {Fault::GlobalAlloc, 1, false},  // header block
      {Fault::GlobalAlloc, 2, false},  // scratch block
      {Fault::GlobalAlloc, 3, false},  // LOGPALETTE block
      {Fault::GlobalAlloc, 4, true},   // bits block
      {Fault::GlobalAlloc, 5, true},   // packed data
      {Fault::GlobalLock, 1, false},  {Fault::GlobalLock, 4, true},
      {Fault::GetDC, 1, true},        {Fault::CreateDIBitmap, 1, true},
  };
  run::SetAnswerPolicy(run::AnswerPolicy::Cancel);
  for (const Case& c : cases) {
    int objects = Live("global") + Live("palette") + Live("bitmap") + Live("dc") + Live("file");
    size_t from = events.size();
    testing_controls::FailCall(c.fault, c.nth, 0);
    {
      Read read(FixtureDos(), "c2-8.pic");
      // Cleared at once, so that the checks below and the destructor run on working calls.
      testing_controls::ClearFaults();
      std::string what =
          std::string(testing_controls::FaultName(c.fault)) + " " + std::to_string(c.nth);
      EXPECT_EQ(0, read.bitmap) << what;
      EXPECT_EQ(c.paletteMade, read.palette != 0) << what;
      // Looks only at events logged since this case began, for the style that marks the reader's
      // own messages; other message boxes are allowed.
      for (size_t i = from; i < events.size(); i++)
        EXPECT_EQ(std::string::npos, events[i].find("style=0x0030")) << what << ": " << events[i];
    }
    EXPECT_EQ(objects,
              Live("global") + Live("palette") + Live("bitmap") + Live("dc") + Live("file"))
        << testing_controls::FaultName(c.fault) << " " << c.nth;
  }
  // The run is shared by the whole program, so the policy must go back for the tests that follow.
  run::SetAnswerPolicy(run::AnswerPolicy::Default);
}

// The packer's output reads back as the bitmap it was made from, for
// pictures that give the encoders little to match.
TEST(PicturePacker, ContainersReadBackAsTheirBitmap) {
  std::string tool = DORVIK_BINARY_DIR "/dorvik-picpack";
  if (!std::filesystem::exists(tool)) GTEST_SKIP() << "dorvik-picpack is not built";
  // These sources are uncompressed, so each serves directly as the reference for its three
  // containers. The negative y of -3 also checks that the sign survives the header's 16-bit field.
  for (const char* source : {"big24.bmp", "bm1-core.bmp", "bm4-info.bmp", "small8.bmp"}) {
    for (int method : {0, 1, 2}) {
      std::string name = std::string("packed-") + std::to_string(method) + "-" + source;
      std::vector<std::string> command = {tool,
                                          "--method",
                                          std::to_string(method),
                                          "--at",
                                          "7,-3",
                                          FixtureDir() + source,
                                          scratchHost + name};
      ASSERT_EQ(0, tools::RunChild(command)) << name;
      Read read(scratchDos, name);
      ExpectPixels(read, Reference(ReadHostFile(FixtureDir() + source)), name);
      EXPECT_EQ(7, read.x) << name;
      EXPECT_EQ(-3, read.y) << name;
    }
  }
}

}  // namespace
}  // namespace picture_test

namespace picture_test {
namespace {

// Damaged files, made by changing bytes of the headers, tables and packed
// streams of good ones: every read ends, cleanly, with a bitmap or without
// one, and leaves no file open and no block, palette or bitmap behind.
TEST(ReadPictureFile, DamagedFilesAreReadSafely) {
  // A fixed seed gives the same damage on every run, so a failure can be repeated.
  unsigned seed = 12345;
  // Steps the seed with unsigned wraparound and returns 15 of its upper bits, 0 to 32767. The
  // first draw is 21468, and 21468 % 4 is 0, so the first round changes one byte.
  auto next = [&seed] { return seed = seed * 1103515245 + 12345, (seed >> 16) & 0x7FFF; };
  int objects = Live("global") + Live("palette") + Live("bitmap") + Live("dc") + Live("file");
  for (const char* source : {"c1-8.pic", "c2-8.pic", "bm4-core.bmp", "bm8-rle.bmp", "c1-24.pic"}) {
    Bytes good = ReadHostFile(FixtureDir() + source);
    for (int round = 0; round < 60; round++) {
      Bytes bad = good;
      int changes = 1 + next() % 4;
      // Three draws in four aim at the first 160 bytes, so every source file must be at least that
      // long.
      for (int i = 0; i < changes; i++) {
        // Mostly the first 160 bytes (headers and the start of the table).
        size_t at = next() % 4 ? next() % 160 : next() % bad.size();
        bad[at] = static_cast<uint8_t>(next());
      }
      // Six of the 60 rounds also cut the file, possibly down to nothing.
      if (round % 10 == 9) bad.resize(next() % bad.size());
      // Odd rounds correct a container's fileSize field, since a wrong one is refused before the
      // tables and packed data are looked at. The length check makes sure that the four bytes at
      // 14 exist after a cut.
      if (bad.size() >= 18 && bad[0] == 'C' && round % 2)
        Put32(bad, 14, static_cast<uint32_t>(bad.size()));
      // The outcome is deliberately not checked; the object releases it at the end of the round,
      // so the final count shows only what the reader left behind.
      Read read(scratchDos, Scratch("damaged.pic", bad));
    }
  }
  EXPECT_EQ(objects, Live("global") + Live("palette") + Live("bitmap") + Live("dc") + Live("file"));
}

}  // namespace
}  // namespace picture_test
