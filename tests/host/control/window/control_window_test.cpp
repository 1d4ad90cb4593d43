// `dorvik --control` step by step with a real window, on the run's X server,
// and on a desktop of its own whose window manager focuses and closes the
// window as a user's desktop does.
#include <gtest/gtest.h>

#include "tests/host/control/controlled_run.h"
#include "tests/platform/display/window/xvfb.h"
#include "tests/support/desktop.h"
#include "tests/support/x_leaks.h"
#include "tests/support/x_user.h"

extern "C" const char* __lsan_default_suppressions() { return XSERVER_LEAK_SUPPRESSIONS; }

namespace {

using namespace controltest;

TEST(LiveControlWindow, StepByStepOnStandardStreams) {
  XServer server;
  ASSERT_TRUE(server.Running()) << "no X server";
  StepByStep(false, {}, false);
}

TEST(LiveControlWindow, StepByStepOnASocket) {
  XServer server;
  ASSERT_TRUE(server.Running()) << "no X server";
  StepByStep(true, {}, true);
}

// A window manager that never maps the window holds up neither the run's
// start nor its answers.
TEST(LiveControlWindow, StepByStepUnderAWindowManagerThatNeverMapsTheWindow) {
  ScratchDir dir;
  testsupport::Desktop desktop(dir.path(), testsupport::Desktop::Manager::Stalled);
  ASSERT_TRUE(desktop.Running()) << "no X server";
  for (bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "socket" : "standard streams");
    StepByStep(socket, {}, socket);
  }
}

// The user closes the About box that the host opened over an open message
// box: the box has the keys again, so Space presses its button instead of
// reaching the host (which would show the next file); the window manager's
// close ends the run.
TEST(LiveControlWindow, TheBoxBeneathTheAboutBoxHasTheKeysAgain) {
  for (bool socket : {false, true}) {
    SCOPED_TRACE(socket ? "socket" : "standard streams");
    ScratchDir dir;
    testsupport::Desktop desktop(dir.path());
    ASSERT_TRUE(desktop.Running()) << ReadFile((dir.path() / "openbox.log").string());
    XUser user;
    ASSERT_TRUE(user.Connected());
    ControlledRun run(dir, {"--workdir", dir.path().string()},
                      socket ? (dir.path() / "control.sock").string() : "");
    ASSERT_TRUE(run.Connected());
    EXPECT_EQ(run.Command("attach"), (Lines{"result attach 0", "ok 1"}));
    Window window = 0;
    ASSERT_TRUE(user.WaitFor([&] { return (window = user.ManagedWindowOf(run.pid())) != 0; }));
    ExpectMessageBox(run.Command("show missing.bmp"), 2);
    EXPECT_EQ(run.Command("about"), (Lines{"dialog \"About Dorvik\"", "ok 3"}));

    ASSERT_TRUE(desktop.Activate(window));
    ASSERT_TRUE(user.WaitFor([&] { return user.HasFocus(window); }));
    user.Key(XK_Escape);
    EXPECT_EQ(run.Until("result about 0"),
              (Lines{"dialog-end \"About Dorvik\" 2", "result about 0"}));
    user.Key(XK_space);
    EXPECT_EQ(run.Until("result show 0"), (Lines{"answer 1", "result show 0"}));

    ASSERT_TRUE(desktop.Close(window));
    EXPECT_EQ(run.Until("exit 0"), (Lines{"exit 0"}));
    int status = -1;
    EXPECT_EQ(run.End(&status), Lines{});
    EXPECT_EQ(status, 0) << run.Errors();
  }
}

}  // namespace
