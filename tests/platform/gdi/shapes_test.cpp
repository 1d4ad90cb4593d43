// Lines, rectangles, polygons and pixels, pixel by pixel.
#include <functional>

#include "gdi_fixture.h"

namespace {

// The size of expected also sets the compared area: its first string gives the width and the
// number of strings the height. The strings of a case must be equally long, and a margin of '.'
// around a figure is what catches stray pixels beside it.
struct ShapeCase {
  const char* name;
  std::function<void(HDC)> draw;      // black pen, null brush unless it selects others
  std::vector<std::string> expected;  // area (0, 0)-(w, h), '#' black
};

class ShapesTest : public GdiTest {};

TEST_F(ShapesTest, EdgesAndCornersOfLinesAndShapes) {
  const ShapeCase cases[] = {
      {"Rectangle outline on the first and the last-but-one columns and rows",
       [](HDC dc) { Rectangle(dc, 1, 1, 11, 11); },
       {"............", ".##########.", ".#........#.", ".#........#.", ".#........#.",
        ".#........#.", ".#........#.", ".#........#.", ".#........#.", ".#........#.",
        ".##########.", "............"}},
      {"Rectangle filled with the brush inside its outline",
       [](HDC dc) {
         // Without a pen the fill stops one short of where an outline would run: Rectangle(1, 1,
         // 5, 4) blackens columns 1 to 3 and rows 1 to 2, not 1 to 4 and 1 to 3.
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         SelectObject(dc, GetStockObject(NULL_PEN));
         Rectangle(dc, 1, 1, 5, 4);
       },
       {"......", ".###..", ".###..", "......", "......"}},
      {"Rectangle of 1 x 1 is its single outline pixel",
       [](HDC dc) { Rectangle(dc, 2, 2, 3, 3); },
       {"....", "....", "..#.", "...."}},
      {"LineTo leaves out its end point, horizontal and vertical",
       [](HDC dc) {
         // The first line draws columns 1 to 4 and moves the position to (5, 1), the pixel it left
         // out. The second starts there, so the corner is filled by the second line.
         MoveTo(dc, 1, 1);
         LineTo(dc, 5, 1);
         LineTo(dc, 5, 4);
       },
       {"......", ".#####", ".....#", ".....#", "......"}},
      {"LineTo diagonal and steep lines by Bresenham, halves towards the start",
       [](HDC dc) {
         // The steep line moves one column over four rows. Row 2 is exactly at 6.5 and stays in
         // column 6, the start's side; row 3 at 6.75 goes to column 7.
         MoveTo(dc, 0, 0);
         LineTo(dc, 4, 4);
         MoveTo(dc, 6, 0);
         LineTo(dc, 7, 4);
       },
       {"#.....#.", ".#....#.", "..#...#.", "...#...#", "........"}},
      {"LineTo backwards draws from its start",
       [](HDC dc) {
         MoveTo(dc, 4, 1);
         LineTo(dc, 0, 1);
       },
       {".....", ".####", "....."}},
      {"Polygon under the null pen fills without an outline",
       [](HDC dc) {
         SelectObject(dc, GetStockObject(BLACK_BRUSH));
         SelectObject(dc, GetStockObject(NULL_PEN));
         // Row y gets 6 - y pixels. The picture is 7 x 7 so that column 6 and row 6, where the
         // vertices lie, are seen to stay white.
         POINT tri[] = {{0, 0}, {6, 0}, {0, 6}};
         Polygon(dc, tri, 3);
       },
       {"######.", "#####..", "####...", "###....", "##.....", "#......", "......."}},
      {"Polygon outline closes the figure",
       [](HDC dc) {
         // The first point is not repeated, so only the closing edge from (1, 3) to (1, 1) can
         // supply those pixels of column 1 in rows 3 and 2.
         POINT box[] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
         Polygon(dc, box, 4);
       },
       {"......", ".####.", ".#..#.", ".####.", "......"}},
      {"Polyline joins its segments and leaves out its last point",
       [](HDC dc) {
         POINT pts[] = {{0, 0}, {3, 0}, {3, 2}};
         Polyline(dc, pts, 3);
       },
       {"####.", "...#.", ".....", "....."}},
      {"FrameRect is one pixel inside the rectangle",
       [](HDC dc) {
         RECT r{1, 1, 5, 4};
         FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       },
       {"......", ".####.", ".#..#.", ".####.", "......"}},
      {"FillRect excludes right and bottom; an inverted rectangle draws nothing",
       [](HDC dc) {
         // Were the inverted corners put in order, the second fill would cover 2 to 4 both ways
         // and blacken (3, 3) in the picture.
         RECT r{1, 1, 3, 3}, inverted{5, 5, 2, 2};
         FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
         FillRect(dc, &inverted, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
       },
       {"....", ".##.", ".##.", "...."}},
      {"InvertRect turns white to black",
       [](HDC dc) {
         RECT r{2, 0, 4, 2};
         InvertRect(dc, &r);
       },
       {"..##", "..##", "...."}},
      {"SetWindowOrg moves the logical origin",
       [](HDC dc) {
         // The origin is subtracted from a logical point: (0, 0) becomes device (0 + 2, 0 + 1) =
         // (2, 1).
         SetWindowOrg(dc, -2, -1);
         SetPixel(dc, 0, 0, RGB(0, 0, 0));
       },
       {"...", "..#"}},
  };
  for (const ShapeCase& c : cases) {
    // A new context for each case keeps the pen, brush or window origin of one draw from reaching
    // the next. The pixels do outlast the context, so the screen is cleared as well.
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    Clear(dc, RGB(255, 255, 255));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    c.draw(dc);
    int w = static_cast<int>(c.expected[0].size()), h = static_cast<int>(c.expected.size());
    EXPECT_EQ(Picture({0, 0, w, h}, RGB(0, 0, 0)), c.expected) << c.name;
    DeleteDC(dc);
  }
}

TEST_F(ShapesTest, WindowContextDrawsAtItsOriginInsideItsVisibleRegion) {
  // The region is in screen coordinates, while drawing through the window context counts from its
  // origin at (10, 10).
  gdi::Region visible(RECT{10, 10, 20, 20});
  visible.Subtract(RECT{10, 10, 13, 13});  // another window covers the corner
  HDC dc = gdi::CreateWindowDC(7, POINT{10, 10}, visible);
  EXPECT_EQ(gdi::WindowOfDC(dc), 7);
  HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
  Clear(screen, RGB(255, 255, 255));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  // On the screen the fill spans 5 to 14 both ways. The visible region cuts it to 10 to 14 and
  // takes out the corner 10 to 12. The picture starts at (8, 8), so screen column 13 is its column
  // 5.
  Rectangle(dc, -5, -5, 6, 6);  // fills -5 .. 4
  EXPECT_EQ(
      Picture({8, 8, 17, 17}, RGB(0, 0, 0)),
      (std::vector<std::string>{".........", ".........", ".....##..", ".....##..", ".....##..",
                                "..#####..", "..#####..", ".........", "........."}));
  EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);  // covered
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 0, 0));
  EXPECT_EQ(SetPixel(dc, 10, 0, RGB(0, 0, 0)), CLR_INVALID);  // outside
  IntersectClipRect(dc, 4, 4, 6, 6);
  RECT box;
  // The visible region is not a rectangle, but its overlap with the clip is, hence SIMPLEREGION.
  // The box comes back in the window's coordinates, not the screen's.
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}),
            (std::vector<int>{4, 4, 6, 6}));
  // (3, 4) is visible in the window but lies left of the clip rectangle.
  EXPECT_EQ(GetPixel(dc, 3, 4), CLR_INVALID);
  // USER moves the window: the same context now draws elsewhere.
  gdi::SetWindowDCGeometry(dc, POINT{30, 30}, gdi::Region(RECT{30, 30, 40, 40}));
  // (5, 5) lies inside the clip rectangle set above. A clip left behind at the old screen position
  // would keep (35, 35) from being drawn.
  SetPixel(dc, 5, 5, RGB(0, 0, 0));
  EXPECT_EQ(ScreenAt(35, 35), RGB(0, 0, 0));
  EXPECT_FALSE(DeleteDC(dc));  // window contexts go back through USER
  EXPECT_TRUE(gdi::DeleteWindowDC(dc));
  DeleteDC(screen);
}

TEST_F(ShapesTest, ColoursOfPensAndBrushesOnEachDisplay) {
  // Worked for 16 bits: 0x12 keeps its top five bits, 2, and widens to 2 << 3 | 2 >> 2 = 0x10.
  // 0x34 keeps six, 13, and gives 0x34 again. 0x56 keeps five, 10, and gives 80 + 2 = 0x52.
  struct Case {
    int depth;
    COLORREF asked, shown;
  } cases[] = {
      {24, RGB(12, 34, 56), RGB(12, 34, 56)},
      {16, RGB(255, 255, 255), RGB(255, 255, 255)},
      {16, RGB(0x12, 0x34, 0x56), RGB(0x10, 0x34, 0x52)},  // 5-6-5, bits repeated
      {8, RGB(255, 0, 0), RGB(255, 0, 0)},                 // a static colour
      {8, RGB(250, 10, 10), RGB(255, 0, 0)},               // nearest static colour
      {8, RGB(100, 100, 100), RGB(128, 128, 128)},
  };
  for (const Case& c : cases) {
    // The depth belongs to the display, so the display is started for each case before the context
    // is created on it.
    StartScreen(16, 16, c.depth);
    HDC dc = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, c.asked);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveTo(dc, 0, 0);
    // The line covers (0, 0) and (1, 0) only, which is why the check reads column 1.
    LineTo(dc, 2, 0);
    EXPECT_EQ(ScreenAt(1, 0), c.shown) << c.depth;
    EXPECT_EQ(GetNearestColor(dc, c.asked), c.shown) << c.depth;
    EXPECT_EQ(SetPixel(dc, 5, 5, c.asked), c.shown) << c.depth;
    EXPECT_EQ(GetPixel(dc, 5, 5), c.shown) << c.depth;
    // The pen must be out of the context before DeleteObject, as GDI objects are not to be deleted
    // while selected.
    SelectObject(dc, old);
    DeleteObject(pen);
    DeleteDC(dc);
  }
}

}  // namespace
