// The logo window's placement and its display time in virtual time, and the
// bar window's panel, well and fill.
#include "support.h"

namespace controls_test {
namespace {

// Tests the logo and bar windows against a pretended 640 x 480 screen, which the fixture sets
// through the program's own size variables and puts back afterwards. Live objects are counted
// before a test and again after it, so a test must have destroyed its windows by its end. The logo
// tests set wLogoTime before MakeLogo, because the timer is started during creation, then move
// virtual time with IdleUntil and let Pump dispatch what came due.
class LogoBar : public ::testing::Test {
 protected:
  void SetUp() override {
    before_ = testing_controls::LiveObjects();
    savedWidth_ = nScreenWidth;
    savedHeight_ = nScreenHeight;
    nScreenWidth = 640;
    nScreenHeight = 480;
  }
  void TearDown() override {
    // Messages still queued are dispatched before the objects are counted.
    Pump();
    nScreenWidth = savedWidth_;
    nScreenHeight = savedHeight_;
    // A display time left over would make the next logo window refuse to close.
    wLogoTime = 0;
    testing_controls::ClearFaults();
    EXPECT_EQ(testing_controls::LiveObjects(), before_);
  }
  static HWND MakeLogo() {
    // The 10 x 10 size is a dummy: the window sizes and centres itself while it is created.
    hwndLogo = CreateWindow(KELLOGO_CLASS, "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, hProgram,
                            nullptr);
    return hwndLogo;
  }
  static RECT WindowRectOf(HWND hwnd) {
    RECT rc;
    GetWindowRect(hwnd, &rc);
    return rc;
  }

 private:
  std::map<std::string, int> before_;
  int16_t savedWidth_, savedHeight_;
};

// The program has no "PGM_LOGO": 202 x 152, centred as if 200 x 150.
TEST_F(LogoBar, LogoWithoutItsBitmap) {
  HWND hwnd = MakeLogo();
  RECT rc = WindowRectOf(hwnd);
  // (640 - 200) / 2 = 220 and (480 - 150) / 2 = 165.
  EXPECT_EQ(rc.left, 220);
  EXPECT_EQ(rc.top, 165);
  EXPECT_EQ(rc.right - rc.left, 202);
  EXPECT_EQ(rc.bottom - rc.top, 152);
  EXPECT_EQ(hbmLogo, 0);
  SendMessage(hwnd, WM_CLOSE, 0, 0);  // no display time: closes at once
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(hwndLogo, 0);
}

// A 64 x 32 logo on a 640 x 480 screen, shown for 3 seconds: a close request
// after one second is refused, the window closes itself at three.
TEST_F(LogoBar, LogoClosesItselfAfterItsTime) {
  TestPictures pictures;
  bLogoTimeUp = 0;
  wLogoTime = 3000;
  // Read before creation, so that the timer is due at exactly start + 3000.
  DWORD start = GetCurrentTime();
  HWND hwnd = MakeLogo();
  RECT rc = WindowRectOf(hwnd);
  // (640 - 64) / 2 = 288 and (480 - 32) / 2 = 224; as without a bitmap, the window is 2 larger
  // each way than the size it is centred by.
  EXPECT_EQ(rc.left, 288);
  EXPECT_EQ(rc.top, 224);
  EXPECT_EQ(rc.right - rc.left, 66);
  EXPECT_EQ(rc.bottom - rc.top, 34);
  UpdateWindow(hwnd);
  EXPECT_EQ(PixelOf(hwnd, 0, 5), ColumnColour(0));
  EXPECT_EQ(PixelOf(hwnd, 63, 31), ColumnColour(63));

  run::IdleUntil(start + 1000);
  Pump();
  EXPECT_EQ(GetCurrentTime() - start, 1000u);
  SendMessage(hwnd, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(hwnd));

  // IdleUntil can come back early when a timer is due, which is why the clock can read 3000 below
  // although 5000 was asked for. The limit ends the loop if the window fails to close.
  while (IsWindow(hwnd) && GetCurrentTime() - start < 5000) {
    run::IdleUntil(start + 5000);
    Pump();
  }
  EXPECT_FALSE(IsWindow(hwnd));
  EXPECT_EQ(GetCurrentTime() - start, 3000u);
  EXPECT_EQ(bLogoTimeUp, 1);
  EXPECT_EQ(hwndLogo, 0);
  EXPECT_EQ(hbmLogo, 0);
}

TEST_F(LogoBar, LogoWithoutATimerClosesAtOnce) {
  bLogoTimeUp = 0;
  wLogoTime = 3000;
  // Must come before MakeLogo. When the timer cannot be set, the window clears wLogoTime, so the
  // close request is not refused.
  testing_controls::FailCall(testing_controls::Fault::SetTimer);
  HWND hwnd = MakeLogo();
  EXPECT_EQ(wLogoTime, 0);
  SendMessage(hwnd, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(LogoBar, BarPanelWellAndFill) {
  const COLORREF kGreen = RGB(0, 255, 0);
  HWND hwnd =
      CreateWindow(KELBAR_CLASS, "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, 0, 0, hProgram, nullptr);
  hwndBar = hwnd;
  // The bar places itself 20 right of and 50 below the main window's client corner, whatever
  // position it was created with.
  POINT origin = ScreenPoint(hMainWnd, 0, 0);
  RECT rc = WindowRectOf(hwnd);
  EXPECT_EQ(rc.left, origin.x + 20);
  EXPECT_EQ(rc.top, origin.y + 50);
  EXPECT_EQ(rc.right - rc.left, 232);
  EXPECT_EQ(rc.bottom - rc.top, 38);

  SetBarValue(hwnd, 10);
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  struct Case {
    int x, y;
    COLORREF colour;
  };
  // The well's edges are columns 14 and 217 and rows 14 and 23. Value 10 fills columns 15 to 34,
  // two for each unit, and column 35 is still background.
  for (const Case& c :
       {Case{0, 0, kWhite}, Case{0, 37, kWhite}, Case{1, 20, kWhite}, Case{231, 0, kWhite},
        Case{231, 1, kShadow}, Case{231, 37, kShadow}, Case{230, 20, kShadow}, Case{5, 37, kShadow},
        Case{5, 36, kShadow}, Case{14, 20, kShadow}, Case{100, 14, kShadow}, Case{217, 20, kWhite},
        Case{100, 23, kWhite}, Case{15, 15, kGreen}, Case{34, 22, kGreen}, Case{35, 20, kLtGray},
        Case{7, 7, kLtGray}}) {
    EXPECT_EQ(PixelOf(hwnd, c.x, c.y), c.colour) << c.x << "," << c.y;
  }

  // A smaller value draws over the longer fill until the next full paint.
  SetBarValue(hwnd, 50);
  // At two columns a unit, 50 reached column 114, so column 80 keeps its green although the value
  // is 10 again.
  SetBarValue(hwnd, 10);
  EXPECT_EQ(GetWindowWord(hwnd, KBW_VALUE), 10);
  EXPECT_EQ(PixelOf(hwnd, 80, 20), kGreen);
  // Erasing the background is what removes the rest of the longer fill.
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
  EXPECT_EQ(PixelOf(hwnd, 80, 20), kLtGray);
  EXPECT_EQ(PixelOf(hwnd, 34, 20), kGreen);

  DestroyWindow(hwnd);
  // The window clears hwndBar itself when destroyed, though the test had set it.
  EXPECT_EQ(hwndBar, 0);
}

}  // namespace
}  // namespace controls_test
