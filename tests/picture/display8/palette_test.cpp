// Pictures on the 8-bit display: shown through their PC_NOCOLLAPSE palette,
// remapped with UpdateColors after another window changed the palette.
#include "../support.h"
#include "tests/support/palette.h"

namespace picture_test {
namespace {

// Owns the bitmap and the palette of one fixture and deletes both at the end of its scope. It must
// not be copied, as both copies would delete the same handles.
struct Loaded {
  HBITMAP bitmap = 0;
  HPALETTE palette = 0;
  explicit Loaded(const std::string& file) {
    int16_t x, y;
    HGLOBAL header = 0, bits = 0;
    bitmap = ReadPictureFile(hMainWnd, FixtureDos().c_str(), file.c_str(), &palette, &x, &y,
                             &header, &bits);
    // The tests need only the bitmap and its palette, so the header and pixel blocks are freed
    // right away.
    FreeGlobalBlock(&header);
    FreeGlobalBlock(&bits);
  }
  ~Loaded() {
    DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
  }
};

// These pictures have few enough colours to find room beside the twenty static ones, so each pixel
// must come back exactly and not just near.
TEST(EightBitDisplay, PicturesOfFewColoursShowExactly) {
  for (const char* file : {"bm1-info.bmp", "bm4-core.bmp", "bm8-used16.bmp"}) {
    Loaded read(file);
    ASSERT_NE(0, read.bitmap) << file;
    Reference ref(ReadHostFile(FixtureDir() + file));
    for (int y = 0; y < ref.height; y++)
      for (int x = 0; x < ref.width; x++)
        ASSERT_EQ(ref.At(x, y), BitmapPixel(read.bitmap, read.palette, x, y))
            << file << " " << x << "," << y;
  }
}

// The squared distance is enough to compare by and needs no root. Its largest value, 3 * 255 * 255
// = 195075, is far below the 1 << 30 that the search starts from.
int Distance(COLORREF a, COLORREF b) {
  int r = GetRValue(a) - GetRValue(b), g = GetGValue(a) - GetGValue(b),
      bl = GetBValue(a) - GetBValue(b);
  return r * r + g * g + bl * bl;
}

// A picture of more colours than the free system entries: each pixel shows
// the nearest colour of the system palette; one without a palette, the
// nearest of the twenty static colours.
TEST(EightBitDisplay, PicturesOfManyColoursMapToTheNearest) {
  const struct {
    const char* file;
    const char* reference;
  } cases[] = {{"bm8-info.bmp", "bm8-info.bmp"},
               {"c2-8.pic", "bm8-info.bmp"},
               {"bm24-info.bmp", "bm24-info.bmp"}};
  for (const auto& [file, reference] : cases) {
    Loaded read(file);
    ASSERT_NE(0, read.bitmap) << file;
    Reference ref(ReadHostFile(FixtureDir() + reference));
    HDC dc = GetDC(hMainWnd);
    if (read.palette) {
      // The palette is realized before the system entries are read, since realizing is what puts
      // the picture's colours there.
      SelectPalette(dc, read.palette, FALSE);
      RealizePalette(dc);
    }
    PALETTEENTRY system[256];
    ASSERT_EQ(256, GetSystemPaletteEntries(dc, 0, 256, system));
    ReleaseDC(hMainWnd, dc);
    for (int y = 0; y < ref.height; y++)
      for (int x = 0; x < ref.width; x++) {
        COLORREF want = ref.At(x, y), shown = BitmapPixel(read.bitmap, read.palette, x, y);
        int best = 1 << 30;
        bool present = false;
        for (int i = 0; i < 256; i++) {
          // Without a palette only the static colours count: entries 0 to 9 and 246 to 255.
          if (!read.palette && i >= 10 && i < 246) continue;
          COLORREF c = RGB(system[i].peRed, system[i].peGreen, system[i].peBlue);
          best = std::min(best, Distance(c, want));
          present = present || c == shown;
        }
        ASSERT_TRUE(present) << file << " " << x << "," << y;
        // Distances are compared and not colours, because two entries may be equally near and
        // either is right.
        ASSERT_EQ(best, Distance(shown, want)) << file << " " << x << "," << y;
      }
  }
}

// Answers without failing the test, for the moments when the screen is expected to be wrong;
// ExpectScreenShows fails and names the pixel.
bool ScreenShows(const Reference& ref) {
  HDC dc = GetDC(hScreenWnd);
  bool same = true;
  for (int y = 0; y < ref.height && same; y++)
    for (int x = 0; x < ref.width && same; x++) same = ref.At(x, y) == GetPixel(dc, x, y);
  ReleaseDC(hScreenWnd, dc);
  return same;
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
  std::vector<PALETTEENTRY> entries;
  // 236 is 256 less the twenty static colours. PC_NOCOLLAPSE keeps an entry from being matched to
  // a colour already there, so each one claims a place of its own.
  for (int i = 0; i < 236; i++)
    entries.push_back({BYTE(i), BYTE(255 - i), BYTE(i / 2 + 60), PC_NOCOLLAPSE});
  HPALETTE other = testsupport::MakePalette(entries);
  HDC hostDc = GetDC(hHostWnd);
  HPALETTE old = SelectPalette(hostDc, other, FALSE);
  RealizePalette(hostDc);
  ReleaseDC(hHostWnd, hostDc);

  // A change the screen window made itself, or no current palette, does nothing.
  EXPECT_FALSE(ScreenShows(ref));
  // wParam names the window that changed the palette. A window that answered its own change could
  // set off the next one.
  SendMessage(hScreenWnd, WM_PALETTECHANGED, hScreenWnd, 0);
  EXPECT_FALSE(ScreenShows(ref));
  HPALETTE current = hCurrentPalette;
  hCurrentPalette = 0;
  SendMessage(hScreenWnd, WM_PALETTECHANGED, hHostWnd, 0);
  // The palette is put back before the check, so that the message below, the same but for this,
  // can remap.
  hCurrentPalette = current;
  EXPECT_FALSE(ScreenShows(ref));

  SendMessage(hScreenWnd, WM_PALETTECHANGED, hHostWnd, 0);
  ExpectScreenShows(ref, "remapped");

  hostDc = GetDC(hHostWnd);
  // The old palette goes back in first, as a palette must not be deleted while it is selected into
  // a device context.
  SelectPalette(hostDc, old, FALSE);
  ReleaseDC(hHostWnd, hostDc);
  DeleteObject(other);
}

}  // namespace
}  // namespace picture_test
