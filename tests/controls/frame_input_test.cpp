// The frame control's input: hit testing that lets the mouse through the
// decorations, button press and tracking with the capture, the command a
// completed click posts, double clicks, and the state word on enabling.
#include "support.h"

namespace controls_test {
namespace {

class FrameInput : public ::testing::Test {
 protected:
  void SetUp() override {
    // A second apart, so that no press makes a double click with an earlier test's.
    run::IdleUntil(GetCurrentTime() + 1000);
    Pump();
    commands.clear();
    parentMouse.clear();
  }
  void TearDown() override {
    for (HWND hwnd : windows_) DestroyWindow(hwnd);
    Pump();
  }
  HWND Make(int kind, const char* text, int id) {
    windows_.push_back(MakeFrame(kind, text, 100, 100, 40, 20, id));
    return windows_.back();
  }
  // Mouse input at a client point of hwnd, then everything it queued dispatched.
  static void Press(HWND hwnd, int x, int y) {
    POINT pt = ScreenPoint(hwnd, x, y);
    run::MouseButtonEvent(run::MouseButton::Left, true, pt.x, pt.y);
    Pump();
  }
  static void Release(HWND hwnd, int x, int y) {
    POINT pt = ScreenPoint(hwnd, x, y);
    run::MouseButtonEvent(run::MouseButton::Left, false, pt.x, pt.y);
    Pump();
  }
  static void Move(HWND hwnd, int x, int y) {
    POINT pt = ScreenPoint(hwnd, x, y);
    run::MouseMove(pt.x, pt.y);
    Pump();
  }

 private:
  std::vector<HWND> windows_;
};

TEST_F(FrameInput, DecorationsAreTransparentToTheMouse) {
  for (int kind : {1, 2, 5, 10, 11, 12, 14, 19, 100, 255}) {
    HWND hwnd = Make(kind, "", -1);
    EXPECT_EQ(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(110, 110)), HTTRANSPARENT) << kind;
  }
  for (int kind : {0, 15, 16, 18}) {
    HWND hwnd = Make(kind, "", -1);
    EXPECT_EQ(SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(110, 110)), HTCLIENT) << kind;
  }
}

TEST_F(FrameInput, ClickOnAFrameReachesTheWindowBelow) {
  HWND frame = Make(KC_SUNKEN, "", -1);
  Press(frame, 10, 10);
  Release(frame, 10, 10);
  EXPECT_EQ(parentMouse, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

// Press, move out, move back in, release: one command, the toggle inverted once.
TEST_F(FrameInput, ButtonClickWithAnExcursionPostsOneCommand) {
  HWND button = Make(KC_BUTTON, "OK_UP", 7);
  Press(button, 10, 10);
  EXPECT_EQ(WindowTextOf(button), "OK_DOWN");
  EXPECT_EQ(GetCapture(), button);
  EXPECT_EQ(bButtonCapture, 1);
  Move(button, -5, 10);
  EXPECT_EQ(WindowTextOf(button), "OK_UP");
  Move(button, 40, 20);  // both edges of the client rectangle count as inside
  EXPECT_EQ(WindowTextOf(button), "OK_DOWN");
  Release(button, 20, 10);
  EXPECT_EQ(WindowTextOf(button), "OK_UP");
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_EQ(bButtonCapture, 0);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, 7);
  EXPECT_EQ(commands[0].lParam, 0);
  EXPECT_EQ(GetWindowWord(button, KCW_TOGGLE), 1);
  EXPECT_TRUE(parentMouse.empty());
}

TEST_F(FrameInput, ReleaseOutsidePostsNothing) {
  HWND button = Make(KC_RED_BUTTON, "X_UP", 8);
  Press(button, 10, 10);
  Move(button, 10, 30);
  Release(button, 10, 30);
  EXPECT_EQ(WindowTextOf(button), "X_UP");
  EXPECT_EQ(GetCapture(), 0);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(GetWindowWord(button, KCW_TOGGLE), 0);
}

TEST_F(FrameInput, ButtonWithoutIdPostsNothing) {
  HWND button = Make(KC_BUTTON, "N_UP", -1);
  Press(button, 10, 10);
  EXPECT_EQ(WindowTextOf(button), "N_DOWN");
  Release(button, 10, 10);
  EXPECT_EQ(WindowTextOf(button), "N_UP");
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(GetWindowWord(button, KCW_TOGGLE), 0);
}

// The second press of a double click arrives as WM_LBUTTONDBLCLK, which a
// button ignores: two quick clicks count as one.
TEST_F(FrameInput, DoubleClickCountsAsOneClick) {
  HWND button = Make(KC_BUTTON, "D_UP", 9);
  Press(button, 10, 10);
  Release(button, 10, 10);
  Press(button, 10, 10);
  Release(button, 10, 10);
  EXPECT_EQ(commands.size(), 1u);
  EXPECT_EQ(GetWindowWord(button, KCW_TOGGLE), 1);
  EXPECT_EQ(WindowTextOf(button), "D_UP");
}

TEST_F(FrameInput, PictureFrameDoubleClickPostsItsId) {
  HWND withId = Make(KC_PICTURE, "", 12);
  HWND withoutId = Make(KC_PICTURE, "", -1);
  SendMessage(withId, WM_LBUTTONDBLCLK, 0, 0);
  SendMessage(withoutId, WM_LBUTTONDBLCLK, 0, 0);
  Pump();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wParam, 12);
  EXPECT_EQ(commands[0].lParam, 0);
}

TEST_F(FrameInput, EnablingRewritesTheState) {
  struct Case {
    const char* text;
    const char* disabled;
    const char* enabled;
  };
  for (const Case& c : {Case{"OK_UP", "OK_GRAY", "OK_UP"}, Case{"PLAIN", "GRAY", "UP"},
                        Case{"A_B_DOWN", "A_B_GRAY", "A_B_UP"}}) {
    HWND button = Make(KC_CYAN_BUTTON, c.text, 3);
    EnableWindow(button, FALSE);
    EXPECT_EQ(WindowTextOf(button), c.disabled);
    EnableWindow(button, TRUE);
    EXPECT_EQ(WindowTextOf(button), c.enabled);
  }
  // Decorations keep their text.
  HWND frame = Make(KC_SUNKEN, "KEEP_UP", -1);
  EnableWindow(frame, FALSE);
  EXPECT_EQ(WindowTextOf(frame), "KEEP_UP");
}

}  // namespace
}  // namespace controls_test
