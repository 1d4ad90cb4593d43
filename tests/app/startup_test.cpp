// Start-up in-process: the hidden main window with its screen window and its
// placement from the settings file, and a second instance that registers
// nothing and uses the first instance's classes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "win16/run.h"
#include "win16/testing.h"

namespace {

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/dorvik-startup-XXXXXX";
    root_ = mkdtemp(pattern);
    run::Settings s;
    s.drives = {{'C', root_}};
    s.workDir = root_;
    s.windowsDir = root_;
    run::Start(s);
  }
  void TearDown() override {
    testing_controls::ClearFaults();
    run::Finish();
    std::filesystem::remove_all(root_);
  }
  std::string root_;
};

TEST_F(StartupTest, HiddenMainWindowPlacedBySettings) {
  std::ofstream(root_ + "/Dorvik.ini", std::ios::binary)
      << "[Kel Directory]\r\nPath=1\r\n[Kel DefView]\r\nXS=10\r\nYS=20\r\nXP=300\r\nYP=200\r\n";
  HINSTANCE hInst = run::LoadModule(&kDorvikResources);
  char cmdLine[] = "";
  HWND hwnd = InitInstance(hInst, 0, cmdLine);
  ASSERT_NE(hwnd, 0);
  EXPECT_EQ(hwnd, hMainWnd);
  EXPECT_FALSE(IsWindowVisible(hwnd));
  RECT rc;
  GetWindowRect(hwnd, &rc);
  EXPECT_EQ(rc.left, 10);
  EXPECT_EQ(rc.top, 20);
  EXPECT_EQ(rc.right - rc.left, 300);
  EXPECT_EQ(rc.bottom - rc.top, 200);
  EXPECT_EQ(GetParent(hScreenWnd), hwnd);
  EXPECT_EQ(GetDlgCtrlID(hScreenWnd), SCREEN_WINDOW_ID);
  char text[64];
  GetWindowText(hwnd, text, sizeof text);
  EXPECT_STREQ(text, "Dorvik");
  GetClassName(hScreenWnd, text, sizeof text);
  EXPECT_STREQ(text, SCREEN_CLASS_NAME);
  EXPECT_STREQ(szIniPath, "c:\\Dorvik.ini");
  EXPECT_STREQ(szWorkDir, "c:\\");
  HMENU hMenu = GetSystemMenu(hwnd, FALSE);
  EXPECT_EQ(GetMenuItemID(hMenu, GetMenuItemCount(hMenu) - 1), IDM_ABOUT);
}

TEST_F(StartupTest, SecondInstanceRegistersNothing) {
  HINSTANCE hFirst = run::LoadModule(&kDorvikResources);
  HINSTANCE hSecond = run::LoadModule(&kDorvikResources);
  char cmdLine[] = "";
  HWND hwndFirst = InitInstance(hFirst, 0, cmdLine);
  ASSERT_NE(hwndFirst, 0);
  HWND hScreenFirst = hScreenWnd;
  int nClasses = testing_controls::LiveObjects()["class"];
  testing_controls::FailCall(testing_controls::Fault::RegisterClass, 1, 0);
  HWND hwndSecond = InitInstance(hSecond, hFirst, cmdLine);
  ASSERT_NE(hwndSecond, 0);
  EXPECT_NE(hwndSecond, hwndFirst);
  EXPECT_NE(hScreenWnd, hScreenFirst);
  EXPECT_EQ(GetParent(hScreenWnd), hwndSecond);
  EXPECT_FALSE(IsWindowVisible(hwndSecond));
  EXPECT_EQ(testing_controls::LiveObjects()["class"], nClasses);
}

}  // namespace
