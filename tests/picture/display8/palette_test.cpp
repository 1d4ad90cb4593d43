// Pictures on the 8-bit display: shown through their PC_NOCOLLAPSE palette,
// remapped with UpdateColors after another window changed the palette.
#include "../support.h"

namespace picture_test {
namespace {

struct Loaded {
  HBITMAP bitmap = 0;
  HPALETTE palette = 0;
  explicit Loaded(const std::string& file) {
    int16_t x, y;
    HGLOBAL header = 0, bits = 0;
    bitmap = ReadPictureFile(hMainWnd, FixtureDos().c_str(), file.c_str(), &palette, &x, &y,
                             &header, &bits);
    FreeGlobalBlock(&header);
    FreeGlobalBlock(&bits);
  }
  ~Loaded() {
    DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
  }
};

TEST(EightBitDisplay, PicturesOfFewColoursShowExactly) {
  for (const char* file : {"bm1-info.bmp", "bm4-core.bmp", "bm8-used16.bmp", "c2-8.pic"}) {
    Loaded read(file);
    ASSERT_NE(0, read.bitmap) << file;
    std::string source = std::string(file) == "c2-8.pic" ? "bm8-info.bmp" : file;
    Reference ref(ReadHostFile(FixtureDir() + source));
    if (ref.table.size() > 16) continue;  // checked below
    for (int y = 0; y < ref.height; y++)
      for (int x = 0; x < ref.width; x++)
        ASSERT_EQ(ref.At(x, y), BitmapPixel(read.bitmap, read.palette, x, y))
            << file << " " << x << "," << y;
  }
}

// A picture of more colours than the free system entries: each pixel shows
// its colour or the nearest one the realised palette offers.
TEST(EightBitDisplay, PicturesOfManyColoursMapToTheNearest) {
  for (const char* file : {"bm8-info.bmp", "bm24-info.bmp"}) {
    Loaded read(file);
    ASSERT_NE(0, read.bitmap) << file;
    Reference ref(ReadHostFile(FixtureDir() + file));
    HDC dc = GetDC(hMainWnd);
    if (read.palette) {
      SelectPalette(dc, read.palette, FALSE);
      RealizePalette(dc);
    }
    for (int y = 0; y < ref.height; y++)
      for (int x = 0; x < ref.width; x++)
        ASSERT_EQ(GetNearestColor(dc, ref.At(x, y)), BitmapPixel(read.bitmap, read.palette, x, y))
            << file << " " << x << "," << y;
    ReleaseDC(hMainWnd, dc);
  }
}

void ExpectScreenShows(const Reference& ref, const std::string& what) {
  HDC dc = GetDC(hScreenWnd);
  for (int y = 0; y < ref.height; y++)
    for (int x = 0; x < ref.width; x++)
      ASSERT_EQ(ref.At(x, y), GetPixel(dc, x, y)) << what << " " << x << "," << y;
  ReleaseDC(hScreenWnd, dc);
}

TEST(EightBitDisplay, ScreenIsRemappedAfterAPaletteChange) {
  MoveWindow(hScreenWnd, 0, 0, 640, 480, TRUE);
  bDrawOnCurrent = 0;
  ASSERT_EQ(0, LoadAndShowPicture(hMainWnd, FixtureDos().c_str(), "bm4-info.bmp"));
  InvalidateRect(hScreenWnd, nullptr, TRUE);
  UpdateWindow(hScreenWnd);
  Pump();
  Reference ref(ReadHostFile(FixtureDir() + "bm4-info.bmp"));
  ExpectScreenShows(ref, "shown");

  // Another window takes every free entry of the system palette for itself.
  std::vector<BYTE> block(4 + 4 * 236);
  LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  PALETTEENTRY* entries = reinterpret_cast<PALETTEENTRY*>(block.data() + 4);
  lp->palVersion = 0x300;
  lp->palNumEntries = 236;
  for (int i = 0; i < 236; i++)
    entries[i] = PALETTEENTRY{BYTE(i), BYTE(255 - i), BYTE(i / 2 + 60), PC_NOCOLLAPSE};
  HPALETTE other = CreatePalette(lp);
  HDC hostDc = GetDC(hHostWnd);
  HPALETTE old = SelectPalette(hostDc, other, FALSE);
  RealizePalette(hostDc);
  ReleaseDC(hHostWnd, hostDc);

  SendMessage(hScreenWnd, WM_PALETTECHANGED, hHostWnd, 0);
  ExpectScreenShows(ref, "remapped");

  hostDc = GetDC(hHostWnd);
  SelectPalette(hostDc, old, FALSE);
  ReleaseDC(hHostWnd, hostDc);
  DeleteObject(other);
}

}  // namespace
}  // namespace picture_test
