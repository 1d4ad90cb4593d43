// Painting: update regions and WM_PAINT, clipping of device contexts by
// children and windows above, scrolling the screen, and scroll bars that
// change the client area.
#include "tests/support/palette.h"
#include "user_fixture.h"

namespace usertest {
namespace {

using Paint = UserTest;

// Checks what reaches the screen when windows overlap, move, scroll or change their frames. Tests
// draw in red straight through a device context, change the windows, and then read pixels back
// from the screen or see whether SetPixel is refused. Update regions are read before Pump, because
// Pump delivers the WM_PAINT that empties them; afterwards the message log shows who was asked to
// paint. The log is cleared just before a step whose messages are counted. Most windows here are
// borderless popups, so for those placed at 0, 0 client and screen coordinates are the same.
COLORREF ScreenPixel(int x, int y) {
  HDC dc = GetDC(0);
  COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(0, dc);
  return c;
}

// Paints outside WM_PAINT and leaves the update region alone, so the red lasts until something
// repaints the window. That makes it a marker: red that is still there was not repainted. The fill
// covers the whole client area, and only the clipping of the context holds it back.
void FillClient(HWND hwnd, COLORREF color) {
  HDC dc = GetDC(hwnd);
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
  ReleaseDC(hwnd, dc);
}

constexpr COLORREF kRed = RGB(255, 0, 0);

// Whether a new DC of the window draws at (x, y) of its client area.
bool Drawable(HWND hwnd, int x, int y) {
  // SetPixel answers CLR_INVALID for a point outside the clipping region. Where it succeeds, a red
  // pixel stays behind.
  HDC dc = GetDC(hwnd);
  bool drawn = SetPixel(dc, x, y, kRed) != CLR_INVALID;
  ReleaseDC(hwnd, dc);
  return drawn;
}

TEST_F(Paint, BeginPaintIsClippedToTheUpdateRegionAndErasesWhenAsked) {
  HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  RECT seen{};
  Answer() = [&](HWND hwnd, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m != WM_PAINT) return false;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    seen = ps.rcPaint;
    // Larger than the invalid part on purpose: only the clipping by BeginPaint can keep the red
    // away from (40, 40).
    RECT all{0, 0, 100, 100};
    HBRUSH b = CreateSolidBrush(kRed);
    FillRect(dc, &all, b);
    DeleteObject(b);
    EndPaint(hwnd, &ps);
    return true;
  };
  Log().clear();
  RECT part{10, 10, 30, 20};
  InvalidateRect(w, &part, TRUE);
  RECT update;
  // FALSE asks for no erasing; with TRUE this query could itself send the WM_ERASEBKGND that is
  // counted below.
  EXPECT_TRUE(GetUpdateRect(w, &update, FALSE));
  EXPECT_TRUE(EqualRect(&update, &part));
  Pump();
  EXPECT_TRUE(EqualRect(&seen, &part));
  EXPECT_EQ(Count(w, WM_ERASEBKGND), 1);
  EXPECT_EQ(Count(w, WM_PAINT), 1);
  EXPECT_EQ(ScreenPixel(10, 10), kRed);
  EXPECT_NE(ScreenPixel(40, 40), kRed);
  // BeginPaint has validated the region, so nothing is left to paint.
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));
  // Without erase no WM_ERASEBKGND; UpdateWindow paints at once.
  InvalidateRect(w, nullptr, FALSE);
  UpdateWindow(w);
  EXPECT_EQ(Count(w, WM_ERASEBKGND), 1);
  EXPECT_EQ(Count(w, WM_PAINT), 2);
}

TEST_F(Paint, AWindowThatIgnoresPaintingIsNotAskedForEver) {
  HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  // Claims WM_PAINT as handled without BeginPaint, so nothing validates the window. It has to
  // count as asked all the same, or the message would be generated again and again and the queue
  // would never run dry.
  Answer() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT*) { return m == WM_PAINT; };
  Pump();
  EXPECT_EQ(Count(w, WM_PAINT), 1);
  EXPECT_FALSE(user::HasReadyWork());
}

// The child covers 20 to 50 in both directions, so (25, 25) lies under it and (5, 5) does not.
// Pumping before the fill gets the child's own painting out of the way.
TEST_F(Paint, ChildrenClipTheirParentOnlyWithClipChildren) {
  struct Case {
    DWORD parentStyle;
    bool childPixelPainted;
  } const cases[] = {{WS_POPUP | WS_VISIBLE, true},
                     {WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, false}};
  for (const Case& c : cases) {
    HWND parent = Top(0, 0, 100, 100, c.parentStyle);
    Child(parent, 20, 20, 30, 30);
    Pump();
    FillClient(parent, kRed);
    EXPECT_EQ(ScreenPixel(25, 25) == kRed, c.childPixelPainted);
    EXPECT_EQ(ScreenPixel(5, 5), kRed);
    DestroyWindow(parent);
  }
}

TEST_F(Paint, WindowsAboveClipWindowsBelow) {
  HWND below = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND above = Top(50, 50, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  FillClient(below, kRed);
  EXPECT_EQ(ScreenPixel(40, 40), kRed);
  EXPECT_NE(ScreenPixel(60, 60), kRed);
  // Moving the upper window away uncovers the lower one, which is repainted.
  Log().clear();
  MoveWindow(above, 300, 300, 100, 100, TRUE);
  RECT update;
  // The windows overlapped from (50, 50) to the lower one's corner at (100, 100), and just that
  // square has to become invalid.
  ASSERT_TRUE(GetUpdateRect(below, &update, FALSE));
  RECT uncovered{50, 50, 100, 100};
  EXPECT_TRUE(EqualRect(&update, &uncovered));
  Pump();
  EXPECT_EQ(Count(below, WM_PAINT), 1);
}

TEST_F(Paint, TheDesktopRepaintsWhatAWindowUncoversAndNothingElse) {
  HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND stays = Top(200, 200, 50, 50, WS_POPUP | WS_VISIBLE);
  Pump();
  FillClient(w, kRed);
  FillClient(stays, kRed);
  // The three points checked next lie in the L's right arm, its lower arm and its corner. The red
  // of the other window shows that it was not repainted along the way.
  MoveWindow(w, 0, 0, 60, 60, TRUE);  // uncovers an L
  Pump();
  EXPECT_EQ(ScreenPixel(80, 10), GetSysColor(COLOR_BACKGROUND));
  EXPECT_EQ(ScreenPixel(10, 80), GetSysColor(COLOR_BACKGROUND));
  EXPECT_EQ(ScreenPixel(80, 80), GetSysColor(COLOR_BACKGROUND));
  MoveWindow(w, 300, 0, 100, 100, TRUE);
  Pump();
  EXPECT_EQ(ScreenPixel(10, 10), GetSysColor(COLOR_BACKGROUND));
  EXPECT_EQ(ScreenPixel(210, 210), kRed);
}

// A child is clipped by its parent's client area, so the parent's frame stays
// its own; and shrinking a window uncovers its children's area too.
// Visible regions are kept between changes of the windows: every kind of
// change must show in the next DC.
TEST_F(Paint, EachNewDeviceContextIsClippedByTheWindowsAsTheyAreNow) {
  // Each row makes one change between two uses of a new context. The point (70, 70) lies in the
  // overlap, which runs from 50 to 100, so the upper window decides whether the lower one can draw
  // there.
  struct Case {
    const char* change;
    bool aboveShown;  // before the change
    std::function<void(HWND below, HWND above)> apply;
    bool drawableAfter;  // (70, 70) of the lower window
  } const cases[] = {
      {"move", true, [](HWND, HWND above) { MoveWindow(above, 300, 300, 100, 100, TRUE); }, true},
      {"size", true,
       [](HWND, HWND above) {
         // At 10 x 10 the upper window covers only 50 to 60 and no longer reaches (70, 70).
         SetWindowPos(above, 0, 0, 0, 10, 10, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
       },
       true},
      {"hide", true, [](HWND, HWND above) { ShowWindow(above, SW_HIDE); }, true},
      {"show", false, [](HWND, HWND above) { ShowWindow(above, SW_SHOWNA); }, false},
      {"raise", true, [](HWND below, HWND) { BringWindowToTop(below); }, true},
      {"destroy", true, [](HWND, HWND above) { DestroyWindow(above); }, true},
      {"parent", true, [](HWND below, HWND above) { SetParent(above, below); }, true},
      {"style", true,
       [](HWND below, HWND above) {
         SetParent(above, below);
         // The result does not matter: the call has the visible region worked out after the change
         // of parent, so that the new style alone must make it out of date.
         Drawable(below, 70, 70);
         SetWindowLong(below, GWL_STYLE, GetWindowLong(below, GWL_STYLE) | WS_CLIPCHILDREN);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    HWND below = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
    HWND above = Top(50, 50, 100, 100, WS_POPUP | (c.aboveShown ? WS_VISIBLE : 0));
    Pump();
    // Confirms the starting point and also makes sure that a visible region exists before the
    // change.
    EXPECT_EQ(Drawable(below, 70, 70), !c.aboveShown);
    c.apply(below, above);
    Pump();
    EXPECT_EQ(Drawable(below, 70, 70), c.drawableAfter);
    DestroyWindow(above);
    DestroyWindow(below);
  }
}

TEST_F(Paint, ChildrenCountOnlyInsideTheirParentsClientArea) {
  HWND parent = Top(0, 0, 100, 100, WS_POPUP | WS_BORDER | WS_CLIPCHILDREN | WS_VISIBLE);
  Child(parent, 0, 0, 200, 200);  // larger than the parent
  Pump();
  // A window context counts from the corner of the frame, so x = 99 is the border. The child is
  // larger than the parent but cut off at the client area, and so must not keep the border from
  // being drawn.
  HDC dc = GetWindowDC(parent);
  EXPECT_NE(SetPixel(dc, 99, 50, kRed), CLR_INVALID);  // the right border
  EXPECT_EQ(SetPixel(dc, 50, 50, kRed), CLR_INVALID);  // under the child
  ReleaseDC(parent, dc);
  FillClient(parent, kRed);
  // Both points checked below lie outside the new 40 x 40 window, one in the former client area
  // and one on the former border.
  MoveWindow(parent, 0, 0, 40, 40, TRUE);
  Pump();
  EXPECT_EQ(ScreenPixel(60, 60), GetSysColor(COLOR_BACKGROUND));
  EXPECT_EQ(ScreenPixel(99, 50), GetSysColor(COLOR_BACKGROUND));
}

TEST_F(Paint, RaisingAWindowRepaintsOnlyWhatItGains) {
  HWND below = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND above = Top(50, 50, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  // A window already on top gains nothing, so no part of it may become invalid.
  BringWindowToTop(above);  // already on top
  RECT update;
  EXPECT_FALSE(GetUpdateRect(above, &update, FALSE));
  BringWindowToTop(below);
  ASSERT_TRUE(GetUpdateRect(below, &update, FALSE));
  RECT gained{50, 50, 100, 100};
  EXPECT_TRUE(EqualRect(&update, &gained));
  // The window that was covered has lost visible area, which calls for no painting.
  EXPECT_FALSE(GetUpdateRect(above, &update, FALSE));
  EXPECT_EQ(GetWindow(below, GW_HWNDFIRST), below);
}

TEST_F(Paint, ADeviceContextFollowsItsWindowWhenItMoves) {
  HWND w = Top(0, 0, 50, 50, WS_POPUP | WS_VISIBLE);
  Pump();
  HDC dc = GetDC(w);
  MoveWindow(w, 200, 100, 50, 50, TRUE);
  Pump();
  // The context was obtained before the move, yet its origin has to be the new one: client (1, 1)
  // of a window at (200, 100) is (201, 101) on the screen.
  SetPixel(dc, 1, 1, kRed);
  EXPECT_EQ(ScreenPixel(201, 101), kRed);
  EXPECT_NE(ScreenPixel(1, 1), kRed);
  EXPECT_EQ(SetPixel(dc, 60, 1, kRed), CLR_INVALID);  // outside the client area
  ReleaseDC(w, dc);
  testing_controls::FailCall(testing_controls::Fault::GetDC);
  EXPECT_EQ(GetDC(w), 0);
}

// The strip lies on the side that the pixels leave: scrolling by -10 in y uncovers rows 90 to 100,
// by 5 in x columns 0 to 5. The red pixel has to travel with the contents, for -20 in x from (40,
// 40) to (20, 40).
TEST_F(Paint, ScrollWindowMovesPixelsAndInvalidatesOnlyTheUncoveredStrip) {
  struct Case {
    int dx, dy;
    RECT strip;
  } const cases[] = {{0, -10, {0, 90, 100, 100}},
                     {0, 15, {0, 0, 100, 15}},
                     {-20, 0, {80, 0, 100, 100}},
                     {5, 0, {0, 0, 5, 100}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
    Pump();
    HDC dc = GetDC(w);
    SetPixel(dc, 40, 40, kRed);
    ReleaseDC(w, dc);
    ScrollWindow(w, c.dx, c.dy, nullptr, nullptr);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
    EXPECT_TRUE(EqualRect(&update, &c.strip));
    EXPECT_EQ(ScreenPixel(40 + c.dx, 40 + c.dy), kRed);
    DestroyWindow(w);
  }
}

TEST_F(Paint, ScrollWindowRepaintsWhatWasCoveredBeforeTheMove) {
  HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND cover = Top(0, 80, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  DestroyWindow(cover);
  Pump();
  ValidateRect(w, nullptr);
  // Takes a square out of the lower right corner, which leaves an L as the visible part. If only
  // the scrolled-in strip were invalid, its top would be 90 and not 0.
  HWND overlap = Top(60, 60, 100, 100, WS_POPUP | WS_VISIBLE);
  Pump();
  ScrollWindow(w, 0, -10, nullptr, nullptr);
  RECT update;
  ASSERT_TRUE(GetUpdateRect(w, &update, FALSE));
  // The visible part is not one rectangle: the whole visible area is repainted.
  EXPECT_EQ(update.top, 0);
  EXPECT_EQ(update.left, 0);
  DestroyWindow(overlap);
}

// Scrolling a whole client area moves the children with it: what they
// uncover is repainted, as the windows are after the move.
TEST_F(Paint, ScrollWindowRepaintsWhatItsChildrenUncover) {
  HWND parent = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN);
  HWND child = Child(parent, 50, 50, 40, 40);
  Pump();
  FillClient(child, kRed);
  // The child moves from columns 50 to 90 to columns 0 to 40. Red at (70, 70) would mean that its
  // old place was not repainted, red at (20, 70) that its copied pixels were kept.
  ScrollWindow(parent, -50, 0, nullptr, nullptr);
  Pump();
  EXPECT_EQ(ScreenPixel(70, 70), RGB(255, 255, 255));  // the parent's background
  EXPECT_EQ(ScreenPixel(20, 70), RGB(255, 255, 255));  // the child's, repainted where it went
}

TEST_F(Paint, AScrollRangeOfZeroHidesTheBarAndResizesTheClientArea) {
  HWND w = Top(0, 0, 200, 100, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
  RECT r;
  GetClientRect(w, &r);
  int withBar = r.right;
  EXPECT_EQ(withBar, 200 - GetSystemMetrics(SM_CXVSCROLL));
  Log().clear();
  // An empty range takes the bar away together with its style bit, even with the redraw flag
  // FALSE. The client area grows to the full 200, which the window learns through WM_SIZE.
  SetScrollRange(w, SB_VERT, 0, 0, FALSE);
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 200);
  ASSERT_EQ(Count(w, WM_SIZE), 1);
  EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  SetScrollRange(w, SB_VERT, 0, 50, TRUE);
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, withBar);
  EXPECT_EQ(Count(w, WM_SIZE), 2);
  // Positions stay in the range; SetScrollPos answers the previous one.
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 80, TRUE), 0);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 50);
  // The 80 set before was cut to 50, so 50 is the previous position answered here, and -3 becomes
  // 0.
  EXPECT_EQ(SetScrollPos(w, SB_VERT, -3, TRUE), 50);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  int lo, hi;
  GetScrollRange(w, SB_VERT, &lo, &hi);
  EXPECT_EQ(hi, 50);
  // Setting the same range again sends no WM_SIZE.
  SetScrollRange(w, SB_VERT, 0, 40, FALSE);
  EXPECT_EQ(Count(w, WM_SIZE), 2);
}

TEST_F(Paint, ClicksOnAScrollBarSendTheStandardCodes) {
  HWND w = Top(0, 0, 200, 200, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
  SetScrollRange(w, SB_VERT, 0, 100, FALSE);
  SetScrollPos(w, SB_VERT, 50, FALSE);
  Pump();
  int x = 200 - 8;
  // Nothing here sets the position in answer to the messages, so the thumb stays in the middle and
  // each click meets the same layout: arrows at the ends, page areas between them and the thumb.
  auto click = [&](int y) {
    user::InjectMouseButton(run::MouseButton::Left, true, x, y);
    user::InjectMouseButton(run::MouseButton::Left, false, x, y);
    Pump();
  };
  auto codes = [&] {
    std::vector<int> out;
    for (const Seen& s : Log())
      if (s.hwnd == w && s.message == WM_VSCROLL) out.push_back(s.wParam);
    // Emptied after each reading, so that a click is judged by its own messages alone.
    Log().clear();
    return out;
  };
  Log().clear();
  click(5);
  EXPECT_EQ(codes(), (std::vector<int>{SB_LINEUP, SB_ENDSCROLL}));
  click(195);
  EXPECT_EQ(codes(), (std::vector<int>{SB_LINEDOWN, SB_ENDSCROLL}));
  click(30);
  EXPECT_EQ(codes(), (std::vector<int>{SB_PAGEUP, SB_ENDSCROLL}));
  click(170);
  EXPECT_EQ(codes(), (std::vector<int>{SB_PAGEDOWN, SB_ENDSCROLL}));
  // Dragging the thumb (in the middle of the track) to the end.
  user::InjectMouseButton(run::MouseButton::Left, true, x, 100);
  // Far below the 200 pixel window, so the position must stop at the end of the range, 100. The
  // code comes in wParam and the position in the low word of lParam.
  user::InjectMouseMove(x, 400);
  user::InjectMouseButton(run::MouseButton::Left, false, x, 400);
  Pump();
  std::vector<std::pair<int, int>> thumb;
  for (const Seen& s : Log())
    if (s.hwnd == w && s.message == WM_VSCROLL) thumb.push_back({s.wParam, LOWORD(s.lParam)});
  EXPECT_EQ(thumb, (std::vector<std::pair<int, int>>{
                       {SB_THUMBTRACK, 100}, {SB_THUMBPOSITION, 100}, {SB_ENDSCROLL, 0}}));
}

class EightBitPaint : public UserTest {
 protected:
  // Set in the constructor because GoogleTest runs SetUp only after it, so the depth is known by
  // then.
  EightBitPaint() { depth_ = 8; }
};

TEST_F(EightBitPaint, AForegroundRealisationThatChangesTheSystemPaletteTellsEveryTopLevelWindow) {
  HWND a = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND b = Top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  HWND child = Child(a, 0, 0, 10, 10);
  SetActiveWindow(a);
  Pump();
  HPALETTE palette =
      testsupport::MakePalette({{10, 20, 30, PC_NOCOLLAPSE}, {40, 50, 60, PC_NOCOLLAPSE}});
  // The child lies inside the active window, so its realisation counts as a foreground one. The
  // message goes to the two top-level windows, but its wParam names the child, whose context
  // caused the change.
  HDC dc = GetDC(child);
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  Log().clear();
  EXPECT_GT(RealizePalette(dc), 0u);
  std::vector<std::pair<HWND, WPARAM>> told;
  for (const Seen& s : Log())
    if (s.message == WM_PALETTECHANGED) told.push_back({s.hwnd, s.wParam});
  // a, being active, is above b.
  EXPECT_EQ(told, (std::vector<std::pair<HWND, WPARAM>>{{a, child}, {b, child}}));
  // The old palette goes back first, because a palette must not be deleted while it is selected
  // into a context.
  SelectPalette(dc, old, FALSE);
  ReleaseDC(child, dc);
  DeleteObject(palette);
}

}  // namespace
}  // namespace usertest
