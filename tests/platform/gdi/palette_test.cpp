// Logical palettes on the 8-bit display: realisation counts, PC_NOCOLLAPSE,
// the palette-changed notice and UpdateColors. The window that USER would call
// active is the test's g_active.
#include "gdi_fixture.h"
#include "tests/support/palette.h"

namespace {

using testsupport::MakePalette;

// Windows named in palette-changed notices, in the order they came. The handlers are plain
// functions, so what they record or answer lives at file scope; SetUp resets it before each test.
std::vector<HWND> g_changes;
void OnChanged(HWND realizing) { g_changes.push_back(realizing); }
HWND g_active = 0;
bool IsActive(HWND hwnd) { return hwnd == g_active; }

class PaletteTest : public GdiTest {
 protected:
  // Does not call GdiTest::SetUp, because StartScreen does the same work with an 8-bit display in
  // place of the 24-bit one.
  void SetUp() override {
    StartScreen(32, 32, 8);
    g_changes.clear();
    g_active = 0;
    gdi::SetPaletteChangedHandler(OnChanged);
    gdi::SetForegroundWindowTest(IsActive);
  }
  // The handlers go first, so nothing can call back into this file while the base class checks for
  // leaks and stops the display.
  void TearDown() override {
    gdi::SetPaletteChangedHandler(nullptr);
    gdi::SetForegroundWindowTest(nullptr);
    GdiTest::TearDown();
  }
  // n colours that are not static ones.
  static std::vector<COLORREF> Fresh(int n, int seed) {
    // Red runs from 1 to 200 and blue steps up once per 200, so one call never repeats a colour: i
    // = 199 gives (200, 3 + seed, 5) and i = 200 gives (1, 3 + seed, 6). Green keeps different
    // seeds apart.
    std::vector<COLORREF> out;
    for (int i = 0; i < n; ++i) out.push_back(RGB(1 + i % 200, 3 + seed, 5 + i / 200));
    return out;
  }
  // Returns how many system entries were newly mapped. The palette stays selected in the DC, so
  // tests select DEFAULT_PALETTE again before deleting it.
  static UINT Realize(HDC dc, HPALETTE p, bool background) {
    SelectPalette(dc, p, background);
    return RealizePalette(dc);
  }
};

TEST_F(PaletteTest, RealizeCountsEntriesNewlyMapped) {
  // `first` is the count from the first realisation, `again` from a second one with nothing
  // changed. The limit of 236 is 256 entries less the 20 static ones, so of 250 new colours 14
  // find no entry of their own.
  struct Case {
    const char* name;
    std::vector<COLORREF> colors;
    BYTE flags;
    UINT first, again;
  } cases[] = {
      {"new colours", Fresh(3, 0), PC_NOCOLLAPSE, 3, 0},
      {"static colours collapse onto the static entries",
       {RGB(255, 0, 0), RGB(255, 255, 255)},
       0,
       0,
       0},
      {"with PC_NOCOLLAPSE static colours take entries of their own",
       {RGB(255, 0, 0), RGB(255, 0, 0)},
       PC_NOCOLLAPSE,
       2,
       0},
      {"equal colours collapse into one entry",
       {RGB(9, 9, 9), RGB(9, 9, 9), RGB(255, 255, 255)},
       0,
       1,
       0},
      {"236 new colours fill the free entries", Fresh(236, 1), PC_NOCOLLAPSE, 236, 0},
      {"beyond 236 the rest match the nearest", Fresh(250, 2), PC_NOCOLLAPSE, 236, 0},
  };
  for (const Case& c : cases) {
    // A new display per case frees the entries the previous case took; the cases that expect 236
    // need all of them.
    StartScreen(32, 32, 8);
    g_changes.clear();
    // Matches the window of the DC below, so IsActive answers true and the palette is realised in
    // the foreground.
    g_active = 5;
    HDC dc = gdi::CreateWindowDC(5, POINT{0, 0}, gdi::Region(RECT{0, 0, 32, 32}));
    HPALETTE p = MakePalette(c.colors, c.flags);
    EXPECT_EQ(Realize(dc, p, false), c.first) << c.name;
    EXPECT_EQ(RealizePalette(dc), c.again) << c.name;
    // Checked after both realisations: one notice if the first mapped something, and none from the
    // second, which maps nothing.
    EXPECT_EQ(g_changes, c.first ? std::vector<HWND>{5} : std::vector<HWND>{}) << c.name;
    SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteObject(p);
    gdi::DeleteWindowDC(dc);
  }
}

TEST_F(PaletteTest, ForegroundTakesOverBackgroundOnlyUsesFreeEntries) {
  HDC a = gdi::CreateWindowDC(1, POINT{0, 0}, gdi::Region(RECT{0, 0, 32, 32}));
  HDC b = gdi::CreateWindowDC(2, POINT{0, 0}, gdi::Region(RECT{0, 0, 32, 32}));
  HPALETTE pa = MakePalette(Fresh(200, 10), PC_NOCOLLAPSE),
           pb = MakePalette(Fresh(100, 20), PC_NOCOLLAPSE);
  g_active = 1;
  EXPECT_EQ(Realize(a, pa, false), 200u);
  // 236 entries can be taken and pa holds 200 of them, which leaves 36 for the 100 colours of pb.
  EXPECT_EQ(Realize(b, pb, true), 36u);  // only the free entries
  g_active = 2;
  // Forgets the mapping of pb, so that the next realisation works through its entries again. 36 of
  // its colours are already in the system palette, hence 64 new ones.
  EXPECT_TRUE(UnrealizeObject(pb));
  EXPECT_EQ(Realize(b, pb, false), 64u);  // the rest, over entries of pa
  // a's colours: a background realisation finds what is left of them.
  EXPECT_EQ(Realize(a, pa, true), 0u);
  PALETTEENTRY sys[256];
  EXPECT_EQ(GetSystemPaletteEntries(a, 0, 256, sys), 256u);
  // Samples both ends of the system palette, where the static colours sit: 0 and 7 at the low end,
  // 249 and 255 at the high end.
  EXPECT_EQ((std::vector<int>{sys[0].peRed, sys[7].peRed, sys[255].peRed, sys[249].peRed}),
            (std::vector<int>{0, 192, 255, 255}));  // the static colours stay
  StartScreen(32, 32, 24);
  HDC d = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HPALETTE p = MakePalette(Fresh(5, 0), PC_NOCOLLAPSE);
  EXPECT_EQ(Realize(d, p, false), 0u);  // no palette on this display
  EXPECT_EQ(GetDeviceCaps(d, RASTERCAPS) & RC_PALETTE, 0);
  SelectPalette(d, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(p);
  DeleteDC(d);
}

TEST_F(PaletteTest, PaletteColoursDrawThroughTheRealisedEntries) {
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
  EXPECT_EQ(GetDeviceCaps(dc, NUMRESERVED), 20);
  HPALETTE p = MakePalette({RGB(10, 20, 30), RGB(40, 50, 60)}, PC_NOCOLLAPSE);
  Realize(dc, p, false);
  SetPixel(dc, 0, 0, PALETTEINDEX(1));
  // Matched to the nearest colour of the logical palette, entry 0, though it equals neither entry.
  SetPixel(dc, 1, 0, PALETTERGB(12, 22, 30));
  SetPixel(dc, 2, 0, RGB(40, 50, 60));  // plain RGB takes a static colour
  EXPECT_EQ(ScreenAt(0, 0), RGB(40, 50, 60));
  EXPECT_EQ(ScreenAt(1, 0), RGB(10, 20, 30));
  EXPECT_EQ(ScreenAt(2, 0), RGB(0, 0, 0));
  // Pixel 0 was drawn with logical entry 1 and pixel 1 with entry 0; the two entries took
  // neighbouring system entries in order.
  EXPECT_EQ(gdi::Screen().pixels[0], gdi::Screen().pixels[1] + 1);
  EXPECT_EQ(GetNearestPaletteIndex(p, RGB(39, 50, 61)), 1u);
  PALETTEENTRY e[2];
  EXPECT_EQ(GetPaletteEntries(p, 0, 2, e), 2u);
  EXPECT_EQ(e[1].peGreen, 50);
  SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(p);
  DeleteDC(dc);
}

TEST_F(PaletteTest, UpdateColorsRemapsTheWindowsPixelsAfterAnotherTakesThePalette) {
  HDC a = gdi::CreateWindowDC(1, POINT{0, 0}, gdi::Region(RECT{0, 0, 16, 32}));
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  HPALETTE pa = MakePalette({RGB(250, 5, 5), RGB(5, 5, 250)}, PC_NOCOLLAPSE);
  g_active = 1;
  Realize(a, pa, false);
  SetPixel(a, 3, 3, PALETTEINDEX(0));
  SetPixel(a, 4, 3, PALETTEINDEX(1));
  SetPixel(screen, 20, 3, PALETTEINDEX(0));  // through the default palette: black
  // The raw index, one byte a pixel and 32 to a row. Comparing indexes rather than colours shows
  // whether UpdateColors touched the pixel at all.
  BYTE outside = gdi::Screen().pixels[3 * 32 + 20];
  // Another window takes every free entry with greys.
  HDC b = gdi::CreateWindowDC(2, POINT{16, 0}, gdi::Region(RECT{16, 0, 32, 32}));
  std::vector<COLORREF> greys;
  for (int i = 0; i < 236; ++i) greys.push_back(RGB(i, i, i + 1));
  HPALETTE pb = MakePalette(greys, PC_NOCOLLAPSE);
  g_changes.clear();
  g_active = 2;
  // Two of the 236 entries were held by pa, so the foreground window takes those over as well.
  EXPECT_EQ(Realize(b, pb, false), 236u);
  EXPECT_EQ(g_changes, std::vector<HWND>{2});
  EXPECT_NE(ScreenAt(3, 3), RGB(250, 5, 5));  // a's pixel now shows a grey
  // a answers the notice: realises in the background and remaps.
  Realize(a, pa, true);
  EXPECT_TRUE(UpdateColors(a));
  EXPECT_EQ(ScreenAt(3, 3), RGB(255, 0, 0));  // the nearest colour present
  EXPECT_EQ(ScreenAt(4, 3), RGB(0, 0, 255));
  EXPECT_EQ(gdi::Screen().pixels[3 * 32 + 20], outside);  // outside a
  SelectPalette(a, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  SelectPalette(b, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(pa);
  DeleteObject(pb);
  gdi::DeleteWindowDC(a);
  gdi::DeleteWindowDC(b);
  DeleteDC(screen);
}

// A PC_EXPLICIT entry names a system entry and never gives it a colour, also
// when its palette is realised again after another took that entry.
TEST_F(PaletteTest, ExplicitEntriesLeaveTheSystemPaletteAlone) {
  g_active = 1;
  HDC dc = gdi::CreateWindowDC(1, POINT{0, 0}, gdi::Region(RECT{0, 0, 32, 32}));
  // An explicit entry carries a system index in its low word, so peRed = 20 and peGreen = 0 name
  // entry 20. That is outside the static entries, so `other` takes it when it fills all 236.
  HPALETTE named = MakePalette({PALETTEENTRY{20, 0, 0, PC_EXPLICIT}}),
           other = MakePalette(Fresh(236, 1), PC_NOCOLLAPSE);
  EXPECT_EQ(Realize(dc, named, false), 0u);
  EXPECT_EQ(Realize(dc, other, false), 236u);
  PALETTEENTRY before, after;
  GetSystemPaletteEntries(dc, 20, 1, &before);
  EXPECT_EQ(Realize(dc, named, false), 0u);
  GetSystemPaletteEntries(dc, 20, 1, &after);
  EXPECT_EQ(RGB(after.peRed, after.peGreen, after.peBlue),
            RGB(before.peRed, before.peGreen, before.peBlue));
  // The index goes to the screen as it stands, whatever colour entry 20 has now.
  SetPixel(dc, 0, 0, PALETTEINDEX(0));
  EXPECT_EQ(gdi::Screen().pixels[0], 20);
  SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
  DeleteObject(named);
  DeleteObject(other);
  gdi::DeleteWindowDC(dc);
}

TEST_F(PaletteTest, CreatePaletteRefusesAndFailsOnDemand) {
  LOGPALETTE empty{0x300, 0, {}};
  EXPECT_EQ(CreatePalette(&empty), 0);
  EXPECT_EQ(CreatePalette(nullptr), 0);
  // The fault hits one call: the next CreatePalette fails and the one after it succeeds.
  testing_controls::FailCall(testing_controls::Fault::CreatePalette);
  EXPECT_EQ(MakePalette({RGB(1, 2, 3)}, 0), 0);
  HPALETTE p = MakePalette({RGB(1, 2, 3)}, 0);
  EXPECT_NE(p, 0);
  DeleteObject(p);
}

}  // namespace
