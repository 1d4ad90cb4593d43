// The screen window: scroll ranges and steps at their edges, the key table,
// resizing, and what the screen surface shows after each scroll.
#include "support.h"

namespace picture_test {
namespace {

// Drives the screen window with pictures made to measure and checks both its scroll state and the
// pixels on its surface. Show sizes the window, loads the picture and paints it; Scroll then sends
// the scroll messages straight to the window. The expectations read the shared nScrollPosX,
// nScrollPosY and their maxima, and ExpectShown uses the positions to find which picture pixel
// belongs in each corner of the client area. Show must come first in a test, since the ranges
// depend on both picture and client size.
struct Picture {
  std::string name;
  Bytes file;
};

// Size and depth go into the name, so different pictures get different files. The bytes are
// returned too, so that ExpectShown can decode them without reading the file back.
Picture ScratchPicture(int width, int height, int bits = 24) {
  BitmapSpec spec;
  spec.bits = bits;
  spec.width = width;
  spec.height = height;
  std::string name = "p" + std::to_string(width) + "x" + std::to_string(height) + "-" +
                     std::to_string(bits) + ".bmp";
  Bytes file = MakeBitmap(spec);
  Scratch(name, file);
  return {name, file};
}

class ScreenWindow : public ::testing::Test {
 protected:
  void Show(const Picture& p, int windowWidth, int windowHeight) {
    // Sized before the load, so that the picture is shown at the client size the test asks for.
    MoveWindow(hScreenWnd, 0, 0, windowWidth, windowHeight, TRUE);
    Pump();
    bDrawOnCurrent = 0;
    ASSERT_EQ(0, LoadAndShowPicture(hMainWnd, scratchDos.c_str(), p.name.c_str()));
    // Forces a full repaint before returning, as the tests read pixels from the window right
    // afterwards.
    InvalidateRect(hScreenWnd, nullptr, TRUE);
    UpdateWindow(hScreenWnd);
    Pump();
  }
  static void Scroll(UINT message, int code, int pos = 0) {
    // Uses the 16-bit layout of the scroll messages: the code fills wParam and the thumb position
    // is the low word of lParam.
    SendMessage(hScreenWnd, message, static_cast<WPARAM>(code), MAKELPARAM(pos, 0));
  }
  // The screen's corners show the picture at the scroll position, or the
  // grey background where the picture ends.
  static void ExpectShown(const Picture& p, const std::string& what) {
    Reference ref(p.file);
    HDC dc = GetDC(hScreenWnd);
    for (POINT at : {POINT{0, 0}, POINT{cxScreenClient - 1, 0}, POINT{0, cyScreenClient - 1},
                     POINT{cxScreenClient - 1, cyScreenClient - 1}}) {
      int x = nScrollPosX + at.x, y = nScrollPosY + at.y;
      COLORREF expected = x < ref.width && y < ref.height ? ref.At(x, y) : RGB(192, 192, 192);
      EXPECT_EQ(expected, GetPixel(dc, at.x, at.y)) << what << " at " << at.x << "," << at.y;
    }
    ReleaseDC(hScreenWnd, dc);
  }
  static int RangeMax(int bar) {
    int lo = -1, hi = -1;
    GetScrollRange(hScreenWnd, bar, &lo, &hi);
    return hi;
  }
};

TEST_F(ScreenWindow, RangeIsPictureLessOneLessClient) {
  struct Case {
    int width;
    int expectedRange;
  } cases[] = {{640, 0}, {641, 0}, {642, 1}, {700, 59}};
  // The range is width - 1 - client, but not below 0: 642 - 1 - 640 = 1 and 700 - 1 - 640 = 59,
  // while 640 and 641 both give 0.
  for (const Case& c : cases) {
    Show(ScratchPicture(c.width, 10), 640, 480);
    EXPECT_EQ(640, cxScreenClient) << c.width;
    EXPECT_EQ(c.expectedRange, nScrollMaxX) << c.width;
    EXPECT_EQ(c.expectedRange, RangeMax(SB_HORZ)) << c.width;
    EXPECT_EQ(0, nScrollMaxY) << c.width;
  }
  // At the end of the range of 642 pixels the last column stays hidden.
  Picture p = ScratchPicture(642, 10);
  Show(p, 640, 480);
  // At position 1 the window shows columns 1 to 640, so column 641 can't be reached.
  Scroll(WM_HSCROLL, SB_RIGHT);
  EXPECT_EQ(1, nScrollPosX);
  ExpectShown(p, "642 at its end");
}

TEST_F(ScreenWindow, ScrollStepsAndTheirEdges) {
  Picture p = ScratchPicture(1000, 1500, 8);
  Show(p, 640, 480);
  const int cx = cxScreenClient, cy = cyScreenClient;
  // A vertical page is the client height less one line and a horizontal page a quarter of the
  // width, so a client 640 wide moves by 160. Pages and lines stop at the ends, a thumb track
  // outside the range is ignored, and SB_THUMBPOSITION moves nothing.
  const int maxX = 999 - cx, maxY = 1499 - cy;
  ASSERT_EQ(maxX, nScrollMaxX);
  ASSERT_EQ(maxY, nScrollMaxY);
  struct Case {
    const char* what;
    UINT message;
    int start;  // position before the step
    int code, pos;
    int expected;
  } cases[] = {
      {"line up at 0", WM_VSCROLL, 0, SB_LINEUP, 0, 0},
      {"line down at the end", WM_VSCROLL, maxY, SB_LINEDOWN, 0, maxY},
      {"line down", WM_VSCROLL, 0, SB_LINEDOWN, 0, 1},
      {"page down three lines before the end", WM_VSCROLL, maxY - 3, SB_PAGEDOWN, 0, maxY},
      {"page down", WM_VSCROLL, 0, SB_PAGEDOWN, 0, cy - 1},
      {"page up near the top", WM_VSCROLL, 5, SB_PAGEUP, 0, 0},
      {"page up", WM_VSCROLL, maxY, SB_PAGEUP, 0, maxY - (cy - 1)},
      {"thumb track", WM_VSCROLL, 0, SB_THUMBTRACK, 100, 100},
      {"thumb position", WM_VSCROLL, 100, SB_THUMBPOSITION, 300, 100},
      {"thumb track beyond the range", WM_VSCROLL, 7, SB_THUMBTRACK, maxY + 1, 7},
      {"top", WM_VSCROLL, 50, SB_TOP, 0, 0},
      {"bottom", WM_VSCROLL, 50, SB_BOTTOM, 0, maxY},
      {"end scroll", WM_VSCROLL, 50, SB_ENDSCROLL, 0, 50},
      {"line left at 0", WM_HSCROLL, 0, SB_LINELEFT, 0, 0},
      {"line right at the end", WM_HSCROLL, maxX, SB_LINERIGHT, 0, maxX},
      {"page right", WM_HSCROLL, 0, SB_PAGERIGHT, 0, cx >> 2},
      {"page right near the end", WM_HSCROLL, maxX - 3, SB_PAGERIGHT, 0, maxX},
      {"page left", WM_HSCROLL, maxX, SB_PAGELEFT, 0, maxX + (-cx >> 2)},
      {"page left near the edge", WM_HSCROLL, 3, SB_PAGELEFT, 0, 0},
      {"left", WM_HSCROLL, 9, SB_LEFT, 0, 0},
      {"right", WM_HSCROLL, 9, SB_RIGHT, 0, maxX},
  };
  for (const Case& c : cases) {
    // A reference, so the same name gives the position before and after the step.
    int16_t& pos = c.message == WM_VSCROLL ? nScrollPosY : nScrollPosX;
    int bar = c.message == WM_VSCROLL ? SB_VERT : SB_HORZ;
    // Goes back to 0 first and then to the start by thumb track, so no case depends on where the
    // last one ended.
    Scroll(c.message, c.message == WM_VSCROLL ? SB_TOP : SB_LEFT);
    Scroll(c.message, SB_THUMBTRACK, c.start);
    ASSERT_EQ(c.start, pos) << c.what;
    Scroll(c.message, c.code, c.pos);
    EXPECT_EQ(c.expected, pos) << c.what;
    EXPECT_EQ(c.expected, GetScrollPos(hScreenWnd, bar)) << c.what;
    ExpectShown(p, c.what);
  }
}

// A step that would leave the range does nothing at all, not even the
// repaint; any other step, one of 0 included, paints what is pending at once.
TEST_F(ScreenWindow, StepOutsideTheRangeDoesNotRepaint) {
  Picture p = ScratchPicture(1000, 1500, 8);
  Show(p, 640, 480);
  const int maxY = nScrollMaxY;
  struct Case {
    const char* what;
    int start, code, pos;
    bool repainted;
  } cases[] = {
      {"line up at 0", 0, SB_LINEUP, 0, false},
      {"line down at the end", maxY, SB_LINEDOWN, 0, false},
      {"thumb track beyond the range", 5, SB_THUMBTRACK, maxY + 1, false},
      {"thumb track below 0", 5, SB_THUMBTRACK, -1, false},
      {"thumb position", 5, SB_THUMBPOSITION, 300, true},
      {"end scroll", 5, SB_ENDSCROLL, 0, true},
      {"line down", 5, SB_LINEDOWN, 0, true},
  };
  RECT pending = {10, 10, 20, 20};
  for (const Case& c : cases) {
    Scroll(WM_VSCROLL, SB_THUMBTRACK, c.start);
    ASSERT_EQ(c.start, nScrollPosY) << c.what;
    // Leaves a small area waiting to be painted. No Pump may come between this and GetUpdateRect,
    // or the area would be painted whatever the scroll step did.
    InvalidateRect(hScreenWnd, &pending, FALSE);
    Scroll(WM_VSCROLL, c.code, c.pos);
    RECT left;
    EXPECT_EQ(!c.repainted, GetUpdateRect(hScreenWnd, &left, FALSE) != 0) << c.what;
    // Paints what a refused step left pending, so the next case starts with nothing but its own
    // rectangle.
    Pump();
  }
}

TEST_F(ScreenWindow, KeysScroll) {
  Picture p = ScratchPicture(1000, 1500, 8);
  Show(p, 640, 480);
  const int maxX = nScrollMaxX, maxY = nScrollMaxY, cy = cyScreenClient;
  struct Case {
    const char* what;
    int key;
    bool ctrl;
    int expectedX, expectedY;  // from (10, 10)
  } cases[] = {
      {"Home", VK_HOME, false, 0, 10},      {"Ctrl+Home", VK_HOME, true, 10, 0},
      {"End", VK_END, false, maxX, 10},     {"Ctrl+End", VK_END, true, 10, maxY},
      {"Left", VK_LEFT, false, 9, 10},      {"Right", VK_RIGHT, false, 11, 10},
      {"Up", VK_UP, false, 10, 9},          {"Down", VK_DOWN, false, 10, 11},
      {"Ctrl+Down", VK_DOWN, true, 10, 11}, {"Page Down", VK_NEXT, false, 10, 10 + cy - 1},
      {"Page Up", VK_PRIOR, false, 10, 0},  {"Ctrl+Page Up", VK_PRIOR, true, 10, 0},
      {"Tab", VK_TAB, false, 10, 10},
  };
  for (const Case& c : cases) {
    Scroll(WM_HSCROLL, SB_THUMBTRACK, 10);
    Scroll(WM_VSCROLL, SB_THUMBTRACK, 10);
    // Ctrl is pressed and pumped before the key is sent, so that it counts as held while
    // WM_KEYDOWN is handled. It is released again for the next case.
    if (c.ctrl) run::KeyEvent(VK_CONTROL, true);
    Pump();
    SendMessage(hScreenWnd, WM_KEYDOWN, static_cast<WPARAM>(c.key), 0);
    if (c.ctrl) run::KeyEvent(VK_CONTROL, false);
    Pump();
    EXPECT_EQ(c.expectedX, nScrollPosX) << c.what;
    EXPECT_EQ(c.expectedY, nScrollPosY) << c.what;
  }
}

TEST_F(ScreenWindow, ResizingKeepsOrClampsThePosition) {
  Picture p = ScratchPicture(1000, 800);
  Show(p, 640, 480);
  Scroll(WM_HSCROLL, SB_RIGHT);
  Scroll(WM_VSCROLL, SB_BOTTOM);
  int x = nScrollPosX, y = nScrollPosY;

  // A smaller client makes the range larger, so the old position stays valid and must not move.
  MoveWindow(hScreenWnd, 0, 0, 400, 300, TRUE);
  Pump();
  EXPECT_EQ(x, nScrollPosX);
  EXPECT_EQ(y, nScrollPosY);
  EXPECT_EQ(999 - cxScreenClient, nScrollMaxX);
  EXPECT_EQ(799 - cyScreenClient, nScrollMaxY);
  ExpectShown(p, "shrunk");

  // A larger client shortens the range: with 900 columns it is 99, below the 359 reached with 640,
  // so the position must be pulled back to the new end.
  MoveWindow(hScreenWnd, 0, 0, 900, 700, TRUE);
  Pump();
  EXPECT_EQ(999 - cxScreenClient, nScrollPosX);
  EXPECT_EQ(799 - cyScreenClient, nScrollPosY);
  EXPECT_EQ(nScrollMaxX, nScrollPosX);
  ExpectShown(p, "enlarged");
}

TEST_F(ScreenWindow, HorizontalPageOfANarrowWindowIsOnePixel) {
  Picture p = ScratchPicture(1000, 10);
  Show(p, 3, 200);
  ASSERT_EQ(3, cxScreenClient);
  Scroll(WM_HSCROLL, SB_THUMBTRACK, 5);
  // A quarter of 3 rounds down to 0, yet a page must still move by one pixel: from 5 to 4 here,
  // then to 6 with two pages right.
  Scroll(WM_HSCROLL, SB_PAGELEFT);
  EXPECT_EQ(4, nScrollPosX);
  Scroll(WM_HSCROLL, SB_PAGERIGHT);
  Scroll(WM_HSCROLL, SB_PAGERIGHT);
  EXPECT_EQ(6, nScrollPosX);
}

TEST_F(ScreenWindow, UncoveredPartShowsTheBackground) {
  Picture p = ScratchPicture(20, 10);
  Show(p, 640, 480);
  HDC dc = GetDC(hScreenWnd);
  // Checks the picture's last pixel and its neighbours to the right and below, where a size wrong
  // by one would show.
  EXPECT_EQ(Reference(p.file).At(19, 9), GetPixel(dc, 19, 9));
  EXPECT_EQ(RGB(192, 192, 192), GetPixel(dc, 20, 9));
  EXPECT_EQ(RGB(192, 192, 192), GetPixel(dc, 19, 10));
  ReleaseDC(hScreenWnd, dc);
}

}  // namespace
}  // namespace picture_test
