// Registering the control classes, the pattern bitmap and brush, the frame
// size setting and the icon table.
#include <fstream>

#include "support.h"
#include "tests/support/scratch_dir.h"

namespace controls_test {
namespace {

// Exercises InitCustomControls, FreeCustomControlResources and SetControlIcon against global
// state: the settings path, the pattern handles, the icon table and the registered classes. Tests
// free the pattern first, arm a fault or write a settings file, then call InitCustomControls and
// inspect the globals. A nonzero second argument stands for an earlier instance and skips
// registration, while 0 registers the classes. The fixture saves the settings path before a test
// and puts path and pattern back afterwards, since later tests use the same globals.
class Registration : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = szIniPath; }
  void TearDown() override {
    // Faults go first, or one still armed could make the InitCustomControls call below fail.
    testing_controls::ClearFaults();
    lstrcpy(szIniPath, saved_.c_str());
    // Leave the pattern as the environment made it (every test ends with the
    // classes registered).
    FreeCustomControlResources();
    InitCustomControls(hInstance, hInstance);
  }
  // A settings file with the given text; szIniPath names it.
  void UseSettings(const std::string& text) {
    std::string path = scratch_ / "settings.ini";
    // Binary mode keeps the \r\n line ends exactly as the test wrote them.
    std::ofstream(path, std::ios::binary) << text;
    lstrcpy(szIniPath, run::HostPathToDos(path).value().c_str());
  }

 private:
  std::string saved_;
  testsupport::ScratchDir scratch_;
};

TEST_F(Registration, FrameSizeSetting) {
  // The size goes through 16 bits: 70000 - 65536 = 4464. A missing section, a missing key, an
  // empty value and a non-number give 0.
  struct Case {
    const char* settings;
    int16_t size;
  };
  for (const Case& c :
       {Case{"[KEL FRAME]\r\nsize=12\r\n", 12}, Case{"[KEL FRAME]\r\nsize=\r\n", 0},
        Case{"[KEL FRAME]\r\nother=5\r\n", 0}, Case{"[KEL FRAME]\r\nsize=abc\r\n", 0},
        Case{"[OTHER]\r\nsize=7\r\n", 0}, Case{"[KEL FRAME]\r\nsize=70000\r\n", 4464}}) {
    UseSettings(c.settings);
    FreeCustomControlResources();
    // 99 is no expected result, so a 0 below proves that InitCustomControls wrote the value.
    nFrameSize = 99;
    ASSERT_EQ(InitCustomControls(hInstance, hInstance), 0);
    EXPECT_EQ(nFrameSize, c.size) << c.settings;
  }
}

// A later instance registers nothing but makes its own pattern and resets the globals.
TEST_F(Registration, SecondInstanceRegistersNothing) {
  FreeCustomControlResources();
  // Counted after the pattern is freed, so the new bitmap and brush show up below as exactly one
  // more of each.
  auto before = testing_controls::LiveObjects();
  // Nonzero values, so that the zeros checked below can only come from the reset.
  hControlIcons[7] = 5;
  hwndLogo = 9;
  wLogoTime = 100;
  // A failed registration makes InitCustomControls return 1, so the 0 expected next also speaks
  // against an attempt to register.
  testing_controls::FailCall(testing_controls::Fault::RegisterClass, 1, 0);
  ASSERT_EQ(InitCustomControls(hInstance, hInstance), 0);
  testing_controls::ClearFaults();
  EXPECT_NE(hbmPattern, 0);
  EXPECT_NE(hbrPattern, 0);
  EXPECT_EQ(hControlIcons[7], 0);
  EXPECT_EQ(hwndLogo, 0);
  EXPECT_EQ(wLogoTime, 0);
  EXPECT_EQ(lpfnSavedDlgProc, nullptr);
  EXPECT_EQ(lpfnDlgFrameProc, nullptr);
  auto after = testing_controls::LiveObjects();
  // A kind with no entry in the map counts as 0.
  auto count = [](const std::map<std::string, int>& live, const char* kind) {
    auto it = live.find(kind);
    return it == live.end() ? 0 : it->second;
  };
  EXPECT_EQ(count(after, "class"), count(before, "class"));
  EXPECT_EQ(count(after, "bitmap"), count(before, "bitmap") + 1);
  EXPECT_EQ(count(after, "brush"), count(before, "brush") + 1);
  FreeCustomControlResources();
  // Comparing the whole maps also catches a leaked object of another kind.
  EXPECT_EQ(testing_controls::LiveObjects(), before);
}

// Registration stops at the first failure, which the user is told of, and
// makes no pattern.
TEST_F(Registration, FailedRegistrationReturnsOne) {
  FreeCustomControlResources();
  // Classes left registered would make the GetClassInfo checks below succeed whatever
  // InitCustomControls did.
  for (const char* name : {KELCUSTOM_CLASS, KELLOGO_CLASS, KELBAR_CLASS})
    UnregisterClass(name, hInstance);
  size_t logged = events.size();
  // The second registration fails: KELCUSTOM_CLASS is already in place, KELLOGO_CLASS is refused
  // and KELBAR_CLASS is not reached.
  testing_controls::FailCall(testing_controls::Fault::RegisterClass, 2);
  EXPECT_EQ(InitCustomControls(hInstance, 0), 1);
  WNDCLASS wc;
  EXPECT_TRUE(GetClassInfo(hInstance, KELCUSTOM_CLASS, &wc));
  EXPECT_FALSE(GetClassInfo(hInstance, KELLOGO_CLASS, &wc));
  EXPECT_FALSE(GetClassInfo(hInstance, KELBAR_CLASS, &wc));
  EXPECT_EQ(hbmPattern, 0);
  EXPECT_EQ(hbrPattern, 0);
  EXPECT_GT(events.size(), logged);  // message 4 was shown

  testing_controls::ClearFaults();
  // The failed attempt left this class behind; it has to go before the full registration is tried
  // again.
  UnregisterClass(KELCUSTOM_CLASS, hInstance);
  ASSERT_EQ(InitCustomControls(hInstance, 0), 0);
  ASSERT_TRUE(GetClassInfo(hInstance, KELCUSTOM_CLASS, &wc));
  // Windows sends double-click messages only to classes with CS_DBLCLKS, which the other two
  // classes lack.
  EXPECT_EQ(wc.style, CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
  EXPECT_EQ(wc.cbWndExtra, 4);
  EXPECT_EQ(wc.hbrBackground, GetStockObject(LTGRAY_BRUSH));
  ASSERT_TRUE(GetClassInfo(hInstance, KELLOGO_CLASS, &wc));
  EXPECT_EQ(wc.style, CS_VREDRAW | CS_HREDRAW);
  EXPECT_EQ(wc.cbWndExtra, 0);
  ASSERT_TRUE(GetClassInfo(hInstance, KELBAR_CLASS, &wc));
  EXPECT_EQ(wc.style, CS_VREDRAW | CS_HREDRAW);
  EXPECT_EQ(wc.cbWndExtra, 2);
}

// The bitmap stays although its brush could not be made, the result is still 0, and the event log
// does not grow.
TEST_F(Registration, FailedPatternBrushIsNotReported) {
  FreeCustomControlResources();
  size_t logged = events.size();
  testing_controls::FailCall(testing_controls::Fault::CreatePatternBrush);
  EXPECT_EQ(InitCustomControls(hInstance, hInstance), 0);
  EXPECT_NE(hbmPattern, 0);
  EXPECT_EQ(hbrPattern, 0);
  EXPECT_EQ(events.size(), logged);
}

// Light gray with a white dot at every odd column of every odd row.
TEST_F(Registration, PatternBitmapPixels) {
  ASSERT_NE(hbmPattern, 0);
  BITMAP bm;
  GetObject(hbmPattern, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 24);
  EXPECT_EQ(bm.bmHeight, 24);
  HDC hdc = CreateCompatibleDC(0);
  HGDIOBJ old = SelectObject(hdc, hbmPattern);
  for (int y = 0; y < 24; y++)
    for (int x = 0; x < 24; x++)
      ASSERT_EQ(GetPixel(hdc, x, y), (x % 2 && y % 2) ? kWhite : kLtGray) << x << "," << y;
  // The bitmap is shared by later tests, so it is taken out of the DC before the DC is deleted.
  SelectObject(hdc, old);
  DeleteDC(hdc);
}

TEST_F(Registration, SetControlIconRefusesIndexesOutsideTheTable) {
  struct Case {
    int16_t index;
    int16_t result;
  };
  // 0 and 99 are the two ends of the table, -1 and 100 the first indexes beyond them, and -32768
  // the lowest 16-bit value.
  for (const Case& c : {Case{0, 0}, Case{99, 0}, Case{-1, 1}, Case{100, 1}, Case{-32768, 1}}) {
    EXPECT_EQ(SetControlIcon(c.index, 42), c.result) << c.index;
    if (c.result == 0) {
      EXPECT_EQ(hControlIcons[c.index], 42);
      // Cleared again so that the last loop can demand an empty table, which shows that the
      // refused calls stored nothing in it.
      SetControlIcon(c.index, 0);
    }
  }
  for (HICON h : hControlIcons) EXPECT_EQ(h, 0);
}

}  // namespace
}  // namespace controls_test
