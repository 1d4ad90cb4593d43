// Start-up in-process: the hidden main window with its screen window and its
// placement from the settings file, and a second instance that registers
// nothing and uses the first instance's classes, and the subclass of an
// attached host window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "tests/support/scratch_dir.h"
#include "win16/run.h"
#include "win16/testing.h"

namespace {

// Runs InitInstance on a fresh platform and inspects the windows it leaves: placement, parentage,
// classes and system menu. The calls share the globals hMainWnd and hScreenWnd, which a second
// InitInstance overwrites. The last test goes on to attach a host window by message, sends it
// traffic, and destroys it to see the screen window return to the main window.
class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run::Settings s;
    s.drives = {{'C', root_}};
    s.workDir = root_;
    s.windowsDir = root_;
    run::Start(s);
  }
  void TearDown() override {
    // Faults are armed outside the run's settings, so they are cleared here lest one reach a later
    // test.
    testing_controls::ClearFaults();
    run::Finish();
  }
  testsupport::ScratchDir scratch_;
  std::string root_ = scratch_.path().string();
};

TEST_F(StartupTest, HiddenMainWindowPlacedBySettings) {
  // Must be written before InitInstance, which reads it. The Path key gives [Kel Directory] a
  // first key, which marks this copy as the one to use.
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
  // XP and YP are a width and a height, not a corner, so they are compared with differences of the
  // screen coordinates.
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
  // Menu positions count from 0, so count - 1 is the last item; About must come after the standard
  // entries.
  EXPECT_EQ(GetMenuItemID(hMenu, GetMenuItemCount(hMenu) - 1), IDM_ABOUT);
}

TEST_F(StartupTest, SecondInstanceRegistersNothing) {
  HINSTANCE hFirst = run::LoadModule(&kDorvikResources);
  HINSTANCE hSecond = run::LoadModule(&kDorvikResources);
  char cmdLine[] = "";
  HWND hwndFirst = InitInstance(hFirst, 0, cmdLine);
  ASSERT_NE(hwndFirst, 0);
  // Saved now because the second InitInstance stores its own screen window in the same global.
  HWND hScreenFirst = hScreenWnd;
  int nClasses = testing_controls::LiveObjects()["class"];
  // Arms the next RegisterClass to fail, so a second instance that tried to register would be
  // caught even if the class count came out equal.
  testing_controls::FailCall(testing_controls::Fault::RegisterClass, 1, 0);
  HWND hwndSecond = InitInstance(hSecond, hFirst, cmdLine);
  ASSERT_NE(hwndSecond, 0);
  EXPECT_NE(hwndSecond, hwndFirst);
  EXPECT_NE(hScreenWnd, hScreenFirst);
  EXPECT_EQ(GetParent(hScreenWnd), hwndSecond);
  EXPECT_FALSE(IsWindowVisible(hwndSecond));
  EXPECT_EQ(testing_controls::LiveObjects()["class"], nClasses);
}

std::vector<UINT> hostSeen;  // messages the host window's own procedure got

// Records before passing on, so a message is counted whatever the default handling does with it,
// including messages sent from inside that handling.
LRESULT HostTestProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  hostSeen.push_back(message);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// While attached, the host window's WM_SIZE, WM_ACTIVATE, WM_SETFOCUS and
// WM_PALETTECHANGED are Dorvik's; everything else, WM_DESTROY included,
// still reaches the host's own procedure.
TEST_F(StartupTest, AttachedHostWindowIsSubclassed) {
  HINSTANCE hInst = run::LoadModule(&kDorvikResources);
  char cmdLine[] = "";
  ASSERT_NE(InitInstance(hInst, 0, cmdLine), 0);
  WNDCLASS wc = {};
  wc.lpfnWndProc = HostTestProc;
  wc.hInstance = hInst;
  wc.lpszClassName = "HostTest";
  ASSERT_NE(RegisterClass(&wc), 0);
  HWND hHost =
      CreateWindow("HostTest", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, 0, 0, hInst, 0);
  // The host handle travels in wParam; once handled, the screen window is a child of the host.
  SendMessage(hMainWnd, HM_ATTACH, hHost, 0);
  ASSERT_EQ(GetParent(hScreenWnd), hHost);

  // Drops what the host received while being created and attached, so the zero counts below cover
  // only the messages that follow.
  hostSeen.clear();
  // The size really changes, from 200 by 150 to 300 by 220, so that a WM_SIZE is produced.
  MoveWindow(hHost, 0, 0, 300, 220, TRUE);
  SendMessage(hHost, WM_ACTIVATE, 1, 0);
  SendMessage(hHost, WM_SETFOCUS, 0, 0);
  SendMessage(hHost, WM_PALETTECHANGED, hHost, 0);
  SendMessage(hHost, WM_USER + 50, 0, 0);
  for (UINT taken : {WM_SIZE, WM_ACTIVATE, WM_SETFOCUS, WM_PALETTECHANGED})
    EXPECT_EQ(std::count(hostSeen.begin(), hostSeen.end(), taken), 0) << taken;
  // Shows the host's procedure is still being called; without this the zero counts could mean that
  // nothing arrived at all.
  EXPECT_EQ(std::count(hostSeen.begin(), hostSeen.end(), WM_USER + 50), 1);
  EXPECT_EQ(GetFocus(), hScreenWnd);
  RECT host, screen;
  GetClientRect(hHost, &host);
  GetClientRect(hScreenWnd, &screen);
  // A client rectangle starts at 0,0, so equal right and bottom mean the screen window fills the
  // resized host.
  EXPECT_EQ(screen.right, host.right);
  EXPECT_EQ(screen.bottom, host.bottom);

  hostSeen.clear();
  DestroyWindow(hHost);
  EXPECT_EQ(std::count(hostSeen.begin(), hostSeen.end(), WM_DESTROY), 1);
  // Destroying a window destroys its children, so the screen window has to be moved back to the
  // main window before the host is gone.
  EXPECT_EQ(GetParent(hScreenWnd), hMainWnd);
  EXPECT_EQ(bAttached, 0);
  EXPECT_EQ(hHostWnd, 0);
  MSG msg;
  // Losing the host queues a WM_CLOSE for the main window. The filter looks for that message
  // alone, and PM_NOREMOVE leaves it in the queue.
  EXPECT_TRUE(PeekMessage(&msg, hMainWnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE));
}

}  // namespace
