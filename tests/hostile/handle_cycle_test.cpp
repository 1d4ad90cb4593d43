// Window handles are 16-bit values handed out in turn. Once they have gone
// round the whole range, the windows a message box makes must still leave
// every other window alone: one of them once took 0xFFFF, the value that
// sends a message to every top-level window, and its failed creation
// destroyed Dorvik's main window.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "picture/picture.h"
#include "win16/run.h"
#include "win16/testing.h"
#include "tests/support/program_run.h"

namespace {

TEST(HandleCycle, MessageBoxesAfterTheHandlesWentRoundLeaveTheOtherWindowsAlone) {
  run::Settings settings;
  settings.seed = 1;
  HWND host = testsupport::StartAttachedProgram(settings, "CycleHost", 320, 240);
  ASSERT_NE(0, host);
  std::string dir = *run::HostPathToDos(DORVIK_SOURCE_DIR "/tests/hostile/corpus") + "\\";
  auto live = testing_controls::LiveObjects();

  // Windows are made until the handles near the end of their range; then the
  // boxes of refused files take the last values and go round. Twice.
  for (int turn = 0; turn < 2; turn++) {
    for (HWND h = 0; h < 0xFFF0;) {
      h = CreateWindow("CycleHost", "", WS_POPUP, 0, 0, 1, 1, 0, 0, hInstance, nullptr);
      ASSERT_NE(0, h);
      DestroyWindow(h);
    }
    for (int box = 0; box < 6; box++) {
      LoadAndShowPicture(hMainWnd, dir.c_str(), "zeros.bmp");
      ASSERT_TRUE(IsWindow(hMainWnd)) << "turn " << turn << ", box " << box;
      ASSERT_TRUE(IsWindow(hScreenWnd));
      ASSERT_TRUE(IsWindow(host));
    }
  }
  EXPECT_EQ(live, testing_controls::LiveObjects());
}

}  // namespace
