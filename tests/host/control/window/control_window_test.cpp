// `dorvik --control` step by step with a real window, on the run's X server.
#include <gtest/gtest.h>

#include "tests/host/control/controlled_run.h"
#include "tests/platform/display/window/xvfb.h"
#include "tests/support/x_leaks.h"

extern "C" const char* __lsan_default_suppressions() { return XSERVER_LEAK_SUPPRESSIONS; }

namespace {

TEST(LiveControlWindow, StepByStepOnStandardStreams) {
  XServer server;
  ASSERT_TRUE(server.Running()) << "no X server";
  controltest::StepByStep(false, {}, false);
}

TEST(LiveControlWindow, StepByStepOnASocket) {
  XServer server;
  ASSERT_TRUE(server.Running()) << "no X server";
  controltest::StepByStep(true, {}, true);
}

}  // namespace
