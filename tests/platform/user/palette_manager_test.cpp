// The palette manager of the 8-bit display as windows see it: which contexts
// realise in the foreground, what a background realisation may change, when
// WM_PALETTECHANGED is sent, how DIB colours meet the selected palette, and
// what realising a palette again brings back.
#include "tests/support/palette.h"
#include "user_fixture.h"

namespace usertest {
namespace {

class PaletteManager : public UserTest {
 protected:
  PaletteManager() { depth_ = 8; }
  void SetUp() override {
    UserTest::SetUp();
    a_ = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
    b_ = Top(200, 0, 100, 100, WS_POPUP);  // hidden
    inside_ = Child(a_, 0, 0, 10, 10);
    SetActiveWindow(a_);
    Pump();
    ASSERT_EQ(GetActiveWindow(), a_);
  }
  void TearDown() override {
    for (HPALETTE p : palettes_) DeleteObject(p);
    UserTest::TearDown();
  }

  // n colours with PC_NOCOLLAPSE, none static, none given by another seed.
  HPALETTE Fresh(int n, int seed) {
    std::vector<COLORREF> colors;
    for (int i = 0; i < n; ++i) colors.push_back(RGB(1 + i % 200, 3 + seed, 5 + i / 200));
    return Keep(testsupport::MakePalette(colors, PC_NOCOLLAPSE));
  }
  HPALETTE Keep(HPALETTE p) {
    palettes_.push_back(p);
    return p;
  }
  // Realises p through dc and selects the previous palette back.
  static UINT Realise(HDC dc, HPALETTE p, BOOL background = FALSE) {
    HPALETTE old = SelectPalette(dc, p, background);
    UINT changed = RealizePalette(dc);
    SelectPalette(dc, old, FALSE);
    return changed;
  }
  static UINT RealiseOn(HWND hwnd, HPALETTE p, BOOL background = FALSE) {
    HDC dc = GetDC(hwnd);
    UINT changed = Realise(dc, p, background);
    ReleaseDC(hwnd, dc);
    return changed;
  }
  static std::vector<COLORREF> SystemColours() {
    HDC dc = GetDC(0);
    PALETTEENTRY e[256];
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 256, e), 256u);
    ReleaseDC(0, dc);
    std::vector<COLORREF> out;
    for (const PALETTEENTRY& x : e) out.push_back(RGB(x.peRed, x.peGreen, x.peBlue));
    return out;
  }
  // The colour that each of p's first n entries shows now, through a window
  // context of hwnd (p's latest realisation's mapping).
  static std::vector<COLORREF> Shown(HWND hwnd, HPALETTE p, int n) {
    HDC dc = GetDC(hwnd);
    HPALETTE old = SelectPalette(dc, p, TRUE);
    std::vector<COLORREF> out;
    for (int i = 0; i < n; ++i) out.push_back(GetNearestColor(dc, PALETTEINDEX(i)));
    SelectPalette(dc, old, FALSE);
    ReleaseDC(hwnd, dc);
    return out;
  }
  static std::vector<WPARAM> Told() {
    std::vector<WPARAM> out;
    for (const Seen& s : Log())
      if (s.message == WM_PALETTECHANGED) out.push_back(s.wParam);
    return out;
  }

  HWND a_ = 0, b_ = 0, inside_ = 0;
  std::vector<HPALETTE> palettes_;
};

// One row of 24-bit pixels as a packed DIB: header, then the rows.
struct RgbRow {
  explicit RgbRow(const std::vector<COLORREF>& colours) {
    header.biSize = sizeof header;
    header.biWidth = static_cast<LONG>(colours.size());
    header.biHeight = 1;
    header.biPlanes = 1;
    header.biBitCount = 24;
    for (COLORREF c : colours) bits.insert(bits.end(), {GetBValue(c), GetGValue(c), GetRValue(c)});
    bits.resize((bits.size() + 3) / 4 * 4);
  }
  const BITMAPINFO* info() const { return reinterpret_cast<const BITMAPINFO*>(&header); }
  BITMAPINFOHEADER header{};
  std::vector<uint8_t> bits;
};

// The colours that a bitmap's first row shows now.
std::vector<COLORREF> RowOf(HBITMAP bitmap, int width) {
  HDC mem = CreateCompatibleDC(0);
  HBITMAP old = SelectObject(mem, bitmap);
  std::vector<COLORREF> out;
  for (int x = 0; x < width; ++x) out.push_back(GetPixel(mem, x, 0));
  SelectObject(mem, old);
  DeleteDC(mem);
  return out;
}

// A palette selected with bForceBackground FALSE is in the foreground only
// through a window context of the active window; memory and display contexts
// and other windows' contexts force it into the background.
TEST_F(PaletteManager, OnlyTheActiveWindowsContextsRealiseInTheForeground) {
  struct Case {
    const char* name;
    std::function<HDC()> open;
    std::function<void(HDC)> close;
    BOOL background;
    UINT changed;
  };
  auto windowDC = [](HWND* w) {
    return std::make_pair([w] { return GetDC(*w); }, [w](HDC dc) { ReleaseDC(*w, dc); });
  };
  auto [aOpen, aClose] = windowDC(&a_);
  auto [insideOpen, insideClose] = windowDC(&inside_);
  auto [bOpen, bClose] = windowDC(&b_);
  const Case cases[] = {
      {"the active window's context", aOpen, aClose, FALSE, 236},
      {"a context of a window inside the active one", insideOpen, insideClose, FALSE, 236},
      {"the active window's context, forced into the background", aOpen, aClose, TRUE, 0},
      {"a context of a window that is not active", bOpen, bClose, FALSE, 0},
      {"a memory context", [] { return CreateCompatibleDC(0); }, [](HDC dc) { DeleteDC(dc); },
       FALSE, 0},
      {"a display context", [] { return CreateDC("DISPLAY", nullptr, nullptr, nullptr); },
       [](HDC dc) { DeleteDC(dc); }, FALSE, 0},
  };
  HPALETTE first = Fresh(236, 1), second = Fresh(236, 2);
  for (const Case& c : cases) {
    UnrealizeObject(first);
    UnrealizeObject(second);
    RealiseOn(a_, first);  // every free entry holds its colours
    std::vector<COLORREF> before = SystemColours();
    Log().clear();
    HDC dc = c.open();
    EXPECT_EQ(Realise(dc, second, c.background), c.changed) << c.name;
    c.close(dc);
    EXPECT_EQ(SystemColours() == before, c.changed == 0) << c.name;
    EXPECT_EQ(Told().empty(), c.changed == 0) << c.name;
  }
}

// A background realisation fills only entries that no palette uses and maps
// the rest of its colours to the closest colours present; it never changes an
// entry of the foreground palette.
TEST_F(PaletteManager, ABackgroundPaletteFillsOnlyEmptyEntries) {
  HPALETTE foreground = Fresh(100, 1), background = Fresh(200, 2);
  EXPECT_EQ(RealiseOn(a_, foreground), 100u);
  std::vector<COLORREF> before = SystemColours();
  EXPECT_EQ(RealiseOn(b_, background), 136u);  // the free entries
  std::vector<COLORREF> after = SystemColours();
  std::vector<COLORREF> shown = Shown(b_, background, 200);
  PALETTEENTRY wanted[200];
  GetPaletteEntries(background, 0, 200, wanted);
  auto distance = [](COLORREF c, const PALETTEENTRY& e) {
    int dr = GetRValue(c) - e.peRed, dg = GetGValue(c) - e.peGreen, db = GetBValue(c) - e.peBlue;
    return dr * dr + dg * dg + db * db;
  };
  int placed = 0;
  for (int i = 0; i < 200; ++i) {
    int least = INT32_MAX;
    for (COLORREF c : after) least = std::min(least, distance(c, wanted[i]));
    EXPECT_EQ(distance(shown[i], wanted[i]), least) << i;  // the closest colour present
    placed += least == 0;
  }
  EXPECT_EQ(placed, 136);
  int kept = 0;
  for (int s = 10; s < 246; ++s) kept += before[s] == after[s];
  EXPECT_EQ(kept, 100);  // the foreground palette's entries
  // With no empty entry left a background palette changes nothing.
  EXPECT_EQ(RealiseOn(b_, Fresh(20, 3)), 0u);
  EXPECT_EQ(SystemColours(), after);
}

// WM_PALETTECHANGED goes to every top-level window, naming the realising
// window, after a realisation in the foreground that changed the system
// palette, and after no other.
TEST_F(PaletteManager, PaletteChangedFollowsForegroundChangesOnly) {
  HPALETTE mine = Fresh(10, 1);
  struct Step {
    const char* name;
    HWND* window;
    HPALETTE palette;
    bool changes;
    size_t told;
  } steps[] = {
      {"new colours in the foreground", &inside_, mine, true, 2},
      {"the same palette again", &a_, mine, false, 0},
      {"new colours in the background", &b_, Fresh(10, 2), true, 0},
      {"more new colours in the foreground", &a_, Fresh(10, 3), true, 2},
  };
  for (const Step& s : steps) {
    Log().clear();
    EXPECT_EQ(RealiseOn(*s.window, s.palette) > 0, s.changes) << s.name;
    EXPECT_EQ(Told(), std::vector<WPARAM>(s.told, *s.window)) << s.name;
  }
}

// DIB_RGB_COLORS colours given to CreateDIBitmap and SetDIBits are matched to
// the logical palette selected into the context, and take the system entries
// that its entries map to: a blue pixel through a palette of red and green
// becomes red, although the static blue is nearer.
TEST_F(PaletteManager, DibColoursMatchTheSelectedLogicalPalette) {
  HPALETTE palette = Keep(testsupport::MakePalette({RGB(200, 0, 0), RGB(0, 200, 0)}, 0));
  RgbRow row({RGB(60, 0, 250), RGB(10, 190, 10), RGB(200, 0, 0)});
  const std::vector<COLORREF> want = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(200, 0, 0)};
  struct Case {
    const char* name;
    std::function<HBITMAP(HDC)> make;
  } cases[] = {
      {"CreateDIBitmap",
       [&](HDC dc) {
         return CreateDIBitmap(dc, &row.header, CBM_INIT, row.bits.data(), row.info(),
                               DIB_RGB_COLORS);
       }},
      {"SetDIBits",
       [&](HDC dc) {
         HBITMAP b = CreateCompatibleBitmap(dc, 3, 1);
         EXPECT_EQ(SetDIBits(dc, b, 0, 1, row.bits.data(), row.info(), DIB_RGB_COLORS), 1);
         return b;
       }},
  };
  for (const Case& c : cases) {
    HDC dc = GetDC(a_);
    HPALETTE old = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    HBITMAP bitmap = c.make(dc);
    SelectPalette(dc, old, FALSE);
    ReleaseDC(a_, dc);
    EXPECT_EQ(RowOf(bitmap, 3), want) << c.name;
    DeleteObject(bitmap);
  }
}

// Realising a palette again gives the system entries back the colours of its
// first realisation, so a bitmap made then shows as it did; UnrealizeObject
// discards that state, and the next realisation is worked out afresh.
TEST_F(PaletteManager, RealisingAgainRestoresTheFirstRealisation) {
  HPALETTE held = Fresh(100, 1), picture = Fresh(200, 2), other = Fresh(236, 3);
  PALETTEENTRY entries[200];
  GetPaletteEntries(picture, 0, 200, entries);
  std::vector<COLORREF> colours;
  for (const PALETTEENTRY& e : entries) colours.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
  RealiseOn(a_, held);
  // The picture's palette first realises in the background: 64 of its colours
  // find no room and show the closest present.
  HDC dc = GetDC(b_);
  HPALETTE old = SelectPalette(dc, picture, FALSE);
  EXPECT_EQ(RealizePalette(dc), 136u);
  RgbRow row(colours);
  HBITMAP bitmap =
      CreateDIBitmap(dc, &row.header, CBM_INIT, row.bits.data(), row.info(), DIB_RGB_COLORS);
  SelectPalette(dc, old, FALSE);
  ReleaseDC(b_, dc);
  std::vector<COLORREF> first = RowOf(bitmap, 200);
  EXPECT_EQ(Shown(a_, picture, 200), first);
  EXPECT_NE(first, colours);

  EXPECT_EQ(RealiseOn(a_, other), 236u);  // takes every entry
  EXPECT_NE(RowOf(bitmap, 200), first);
  EXPECT_GT(RealiseOn(a_, picture), 0u);  // in the foreground now, yet as first realised
  EXPECT_EQ(RowOf(bitmap, 200), first);
  EXPECT_EQ(Shown(a_, picture, 200), first);
  EXPECT_EQ(RealiseOn(a_, picture), 0u);

  EXPECT_TRUE(UnrealizeObject(picture));
  EXPECT_GT(RealiseOn(a_, picture), 0u);  // afresh, in the foreground: every colour
  EXPECT_EQ(Shown(a_, picture, 200), colours);
  DeleteObject(bitmap);
}

// Where the documents say nothing: the entries of a deleted palette keep
// their colours in use (the screen and bitmaps still show them), so a
// background palette finds no room in them, while a foreground one may take
// them.
TEST_F(PaletteManager, ADeletedPalettesEntriesStayInUse) {
  HPALETTE gone = testsupport::MakePalette(
      [] {
        std::vector<COLORREF> c;
        for (int i = 0; i < 236; ++i) c.push_back(RGB(i, 7, 9));
        return c;
      }(),
      PC_NOCOLLAPSE);
  EXPECT_EQ(RealiseOn(a_, gone), 236u);
  DeleteObject(gone);
  std::vector<COLORREF> before = SystemColours();
  EXPECT_EQ(RealiseOn(b_, Fresh(10, 1)), 0u);
  EXPECT_EQ(SystemColours(), before);
  EXPECT_EQ(RealiseOn(a_, Fresh(10, 2)), 10u);
}

TEST_F(PaletteManager, UnrealizeObjectTakesPalettesAndBrushesOnly) {
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  EXPECT_TRUE(UnrealizeObject(Fresh(1, 1)));
  EXPECT_TRUE(UnrealizeObject(brush));
  EXPECT_FALSE(UnrealizeObject(pen));
  EXPECT_FALSE(UnrealizeObject(0));
  DeleteObject(brush);
  DeleteObject(pen);
}

}  // namespace
}  // namespace usertest
