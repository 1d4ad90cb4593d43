// Text in the system font: glyph cells, background modes, DrawText layout and
// the font file.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <fstream>
#include <map>
#include <string>

#include "gdi/font.h"
#include "gdi_fixture.h"
#include "tests/support/scratch_dir.h"

namespace {

// Glyph rows from a hex font line's digits.
std::vector<uint16_t> Rows(const std::string& hex) {
  std::vector<uint16_t> rows;
  // 32 digits make a glyph 8 pixels wide with 2 digits a row; 64 digits make one 16 wide with 4
  // digits a row.
  int perRow = static_cast<int>(hex.size()) / 16;
  for (int r = 0; r < 16; ++r) {
    uint16_t v = static_cast<uint16_t>(std::stoul(hex.substr(r * perRow, perRow), nullptr, 16));
    // Narrow rows move to the high byte, so that bit 0x8000 is the leftmost pixel for both widths:
    // "81" becomes 0x8100.
    rows.push_back(perRow == 2 ? static_cast<uint16_t>(v << 8) : v);
  }
  return rows;
}

// Keeps the digits after the colon for the wanted code points only. One that the file lacks is
// simply absent from the map, and so is everything if the file does not open, so callers check
// before using an entry.
std::map<char32_t, std::string> ReadFont(const std::string& path, std::vector<char32_t> wanted) {
  std::map<char32_t, std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // Every line must start with a hexadecimal code point; std::stoul throws on anything else, an
    // empty line included.
    char32_t cp = static_cast<char32_t>(std::stoul(line.substr(0, line.find(':')), nullptr, 16));
    if (std::find(wanted.begin(), wanted.end(), cp) != wanted.end())
      out[cp] = line.substr(line.find(':') + 1);
  }
  return out;
}

class TextTest : public GdiTest {
 protected:
  void TearDown() override {
    gdi::SetSystemFontPath("");
    GdiTest::TearDown();
  }
  // '#' for ink, '-' for background colour, '.' for anything else.
  static std::vector<std::string> Cells(const RECT& area, COLORREF ink, COLORREF back) {
    std::vector<std::string> rows;
    for (int y = area.top; y < area.bottom; ++y) {
      std::string row;
      for (int x = area.left; x < area.right; ++x) {
        COLORREF c = ScreenAt(x, y);
        // Ink is tested first, so callers need different ink and background colours to tell the
        // two apart.
        row += c == ink ? '#' : c == back ? '-' : '.';
      }
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(TextTest, AJapaneseLineTakesHalfAndFullWidthCellsOfTheFontsGlyphs) {
  StartScreen(96, 32, 24);
  // "Aあｱ漢" in code page 932: half, full, half-width katakana, full.
  const char text[] = "A\x82\xA0\xB1\x8A\xBF";
  // Each code point with its cell width. The widths add up to 8 + 16 + 8 + 16 = 48, the extent
  // expected below, for 6 bytes of text.
  const std::vector<std::pair<char32_t, int>> cells = {
      {0x41, 8}, {0x3042, 16}, {0xFF71, 8}, {0x6F22, 16}};
  // Read from the same file the display uses, so the expected pixels follow whatever glyphs that
  // font has.
  std::map<char32_t, std::string> font =
      ReadFont(gdi::SystemFontPath(), {0x41, 0x3042, 0xFF71, 0x6F22});
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Red is neither the text nor the background colour, so any pixel painted outside the cells
  // shows up in the checks after the loop.
  Clear(dc, RGB(255, 0, 0));
  EXPECT_EQ(GetTextExtent(dc, text, 6), static_cast<DWORD>(MAKELONG(48, 16)));
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(255, 255, 255));
  EXPECT_TRUE(TextOut(dc, 3, 5, text, 6));
  int x = 3;
  for (auto [cp, width] : cells) {
    ASSERT_EQ(font.count(cp), 1u);
    std::vector<uint16_t> rows = Rows(font[cp]);
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < width; ++c)
        ASSERT_EQ(ScreenAt(x + c, 5 + r),
                  rows[r] & (0x8000 >> c) ? RGB(0, 0, 0) : RGB(255, 255, 255))
            << std::hex << static_cast<int>(cp) << " at " << c << "," << r;
    x += width;
  }
  // x has reached 3 + 48 = 51. The next two checks look at the rows just above and just below the
  // cells, which cover y = 5 to 20.
  EXPECT_EQ(ScreenAt(x, 5), RGB(255, 0, 0));  // the line ends after 48 pixels
  EXPECT_EQ(ScreenAt(3, 4), RGB(255, 0, 0));
  EXPECT_EQ(ScreenAt(3, 21), RGB(255, 0, 0));
  TEXTMETRIC tm{};
  EXPECT_TRUE(GetTextMetrics(dc, &tm));
  EXPECT_EQ((std::vector<int>{tm.tmHeight, tm.tmAveCharWidth, tm.tmMaxCharWidth, tm.tmCharSet}),
            (std::vector<int>{16, 8, 16, SHIFTJIS_CHARSET}));
  DeleteDC(dc);
}

// A font file of our own with two glyphs: "A" (8 wide) and "あ" (16 wide).
class SmallFontTest : public TextTest {
 protected:
  // The base class has already started a display by the time the path changes, so each test starts
  // another one after this to work with the small font.
  void SetUp() override {
    TextTest::SetUp();
    path = scratch / "small.hex";
    std::ofstream out(path);
    // 14 zeros are the empty rows 0 to 6, FF is row 7, 81 is row 8 and 14 more zeros are rows 9 to
    // 15. The wide glyph below uses 4 digits a row, so its 28 zeros also cover rows 0 to 6.
    out << "0041:" << std::string(14, '0') << "FF81" << std::string(14, '0') << "\n";  // rows 7, 8
    out << "3042:" << std::string(28, '0') << "8001" << std::string(32, '0') << "\n";  // row 7
    // Closing flushes the lines to disk before the path is handed over.
    out.close();
    gdi::SetSystemFontPath(path);
  }
  testsupport::ScratchDir scratch;
  std::string path;
};

TEST_F(SmallFontTest, GlyphsBoxesAndBackgroundModes) {
  StartScreen(64, 20, 24);
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Each picture is one column wider than its cell, to show that nothing is drawn to the right of
  // it. The box for a missing glyph spans rows 2 to 13 and stays one column inside the cell at
  // either side: columns 1 to 6 of 8, or 1 to 14 of 16.
  struct Case {
    const char* name;
    const char* text;
    int mode;
    // The 16 rows of the cells drawn at (1, 2) and the column after them.
    std::vector<std::string> rows;
  } cases[] = {
      {"opaque: glyph rows on the background colour",
       "A",
       OPAQUE,
       {"--------.", "--------.", "--------.", "--------.", "--------.", "--------.", "--------.",
        "########.", "#------#.", "--------.", "--------.", "--------.", "--------.", "--------.",
        "--------.", "--------."}},
      {"transparent: only the glyph's pixels",
       "A",
       TRANSPARENT,
       {".........", ".........", ".........", ".........", ".........", ".........", ".........",
        "########.", "#......#.", ".........", ".........", ".........", ".........", ".........",
        ".........", "........."}},
      {"full-width glyph",
       "\x82\xA0",
       TRANSPARENT,
       {".................", ".................", ".................", ".................",
        ".................", ".................", ".................", "#..............#.",
        ".................", ".................", ".................", ".................",
        ".................", ".................", ".................", "................."}},
      {"a missing half-width glyph is an empty box",
       "B",
       TRANSPARENT,
       {".........", ".........", ".######..", ".#....#..", ".#....#..", ".#....#..", ".#....#..",
        ".#....#..", ".#....#..", ".#....#..", ".#....#..", ".#....#..", ".#....#..", ".######..",
        ".........", "........."}},
      {"a missing full-width glyph is an empty box",
       "\x82\xA2",
       OPAQUE,
       {"----------------.", "----------------.", "-##############-.", "-#------------#-.",
        "-#------------#-.", "-#------------#-.", "-#------------#-.", "-#------------#-.",
        "-#------------#-.", "-#------------#-.", "-#------------#-.", "-#------------#-.",
        "-#------------#-.", "-##############-.", "----------------.", "----------------."}},
  };
  for (const Case& c : cases) {
    // Blue is neither ink nor background, so a pixel left alone in transparent mode reads '.' and
    // not '-'.
    Clear(dc, RGB(0, 0, 255));
    SetBkMode(dc, c.mode);
    SetBkColor(dc, RGB(255, 255, 255));
    SetTextColor(dc, RGB(0, 0, 0));
    TextOut(dc, 1, 2, c.text, static_cast<int>(strlen(c.text)));
    int w = static_cast<int>(c.rows[0].size());
    EXPECT_EQ(Cells({1, 2, 1 + w, 18}, RGB(0, 0, 0), RGB(255, 255, 255)), c.rows) << c.name;
  }
  DeleteDC(dc);
}

TEST_F(SmallFontTest, DrawTextPlacesLines) {
  StartScreen(100, 64, 24);
  HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  // Positions follow from 8 x 16 cells. Centred in 4 to 60: 4 + (56 - 8) / 2 = 28. Right and
  // bottom: 60 - 8 = 52 and 60 - 16 = 44. Vertically centred in 40 rows: (40 - 16) / 2 = 12. A tab
  // stop is 8 characters, 64 pixels. "AA AA" needs 40 pixels and the rectangle has 30, so the
  // second word starts a new line.
  struct Case {
    const char* name;
    const char* text;
    UINT format;
    RECT rect;
    // The value DrawText returns, 16 for each line.
    int height;
    std::vector<POINT> cells;  // top-left corners of the "A" cells drawn
  } cases[] = {
      {"left, top", "AA", DT_LEFT, {4, 4, 60, 60}, 16, {{4, 4}, {12, 4}}},
      {"centred and right", "A", DT_CENTER | DT_SINGLELINE, {4, 4, 60, 60}, 16, {{28, 4}}},
      {"right and bottom",
       "A",
       DT_RIGHT | DT_BOTTOM | DT_SINGLELINE,
       {4, 4, 60, 60},
       16,
       {{52, 44}}},
      {"vertically centred", "A", DT_VCENTER | DT_SINGLELINE, {0, 0, 20, 40}, 16, {{0, 12}}},
      {"broken at CR and CR LF",
       "A\rA\r\nA",
       DT_LEFT,
       {0, 0, 60, 60},
       48,
       {{0, 0}, {0, 16}, {0, 32}}},
      {"word break after a space",
       "AA AA",
       DT_WORDBREAK,
       {0, 0, 30, 60},
       32,
       {{0, 0}, {8, 0}, {0, 16}, {8, 16}}},
      {"a prefix is dropped", "&A", DT_LEFT, {0, 0, 60, 60}, 16, {{0, 0}}},
      {"tabs expand", "A\tA", DT_EXPANDTABS, {0, 0, 90, 60}, 16, {{0, 0}, {64, 0}}},
  };
  for (const Case& c : cases) {
    Clear(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    RECT r = c.rect;
    EXPECT_EQ(DrawText(dc, c.text, -1, &r, c.format), c.height) << c.name;
    // An "A" cell: ink on all of its row 7, only at both ends of row 8, none
    // on row 6.
    auto ink = [](int x, int y) { return ScreenAt(x, y) == RGB(0, 0, 0); };
    std::vector<POINT> found;
    // Scans top to bottom and then left to right, so the expected cells must be listed in that
    // order: the loop below compares them by position.
    for (int y = -6; y + 8 < 64; ++y)
      for (int x = 0; x + 7 < 100; ++x) {
        // The ends of row 8 separate touching cells. For "AA" at x = 0 there is ink at 0, 7, 8 and
        // 15, and only 0 and 8 have ink 7 pixels further on.
        bool cell = ink(x, y + 8) && ink(x + 7, y + 8) && (y + 6 < 0 || !ink(x, y + 6));
        for (int i = 0; i < 8 && cell; ++i)
          cell = ink(x + i, y + 7) && (i == 0 || i == 7 || !ink(x + i, y + 8));
        if (cell) found.push_back({x, y});
      }
    EXPECT_EQ(found.size(), c.cells.size()) << c.name;
    // Bounded by both lists, so a wrong count is reported above without reading past the shorter
    // one.
    for (size_t i = 0; i < found.size() && i < c.cells.size(); ++i) {
      EXPECT_EQ(found[i].x, c.cells[i].x) << c.name;
      EXPECT_EQ(found[i].y, c.cells[i].y) << c.name;
    }
  }
  // The underline of a prefixed character, and DT_CALCRECT.
  Clear(dc, RGB(255, 255, 255));
  RECT r{0, 0, 60, 60};
  DrawText(dc, "&A", -1, &r, DT_LEFT);
  // The underline fills the bottom row of the cell, row 15, for its 8 pixels and stops before the
  // ninth.
  EXPECT_EQ(Picture({0, 15, 9, 16}, RGB(0, 0, 0)), std::vector<std::string>{"########."});
  // With DT_CALCRECT only the rectangle changes. The longest line has 3 cells, so right is 5 + 24
  // = 29; two lines make bottom 5 + 32 = 37.
  RECT calc{5, 5, 100, 100};
  EXPECT_EQ(DrawText(dc, "AAA\nA", -1, &calc, DT_CALCRECT), 32);
  EXPECT_EQ((std::vector<int>{calc.left, calc.top, calc.right, calc.bottom}),
            (std::vector<int>{5, 5, 29, 37}));
  DeleteDC(dc);
}

TEST_F(SmallFontTest, AMissingFontFileIsAClearErrorNamingThePackage) {
  gdi::SetSystemFontPath(path + ".absent");
  try {
    gdi::StartDisplay(8, 8, 24);
    FAIL() << "the display started without its font";
  } catch (const std::runtime_error& e) {
    // The message has to carry both the name of the package to install and the path that was
    // tried.
    EXPECT_NE(std::string(e.what()).find("unifont"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(".absent"), std::string::npos) << e.what();
  }
  // The failed start leaves the test without a display of its own, so one is started with the good
  // font before TearDown does its checks and stops it.
  gdi::SetSystemFontPath(path);
  gdi::StartDisplay(8, 8, 24);
}

}  // namespace
