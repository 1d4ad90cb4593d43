// `dorvik --control -` and `--control SOCKET` driven step by step headless;
// bad lines, and a host that stops reading.
#include <gtest/gtest.h>

#include "tests/host/control/controlled_run.h"

namespace {

using namespace controltest;

TEST(LiveControl, StepByStepOnStandardStreams) { StepByStep(false, {"--headless"}, true); }

TEST(LiveControl, StepByStepOnASocket) { StepByStep(true, {"--headless"}, false); }

// A bad line is an error of that line, and so is a step that cannot be
// carried out; the run goes on and ends normally.
TEST(LiveControlErrors, BadLinesAreAnsweredAndTheRunGoesOn) {
  TempDir dir;
  ControlledRun run(dir, {"--headless"}, "");
  ASSERT_TRUE(run.Connected());
  EXPECT_EQ(run.Command("attach"), (Lines{"result attach 0", "ok 1"}));
  EXPECT_EQ(run.Command("jump 3"), (Lines{"error 2 unknown command \"jump\""}));
  run.Send("");
  run.Send("# a comment is not answered");
  EXPECT_EQ(run.Command("width 5"), (Lines{"error 5 width takes no arguments"}));
  EXPECT_EQ(run.Command("resize other 10 10"),
            (Lines{"error 6 no window \"other\" was made before"}));
  EXPECT_EQ(run.Command("snapshot /no/such/dir/x.png"),
            (Lines{"error 7 /no/such/dir/x.png: No such file or directory"}));
  // A line longer than any command needs is refused whole, however long.
  EXPECT_EQ(run.Command("title " + std::string(1 << 20, 'x')),
            (Lines{"error 8 line longer than 65536 bytes"}));
  EXPECT_EQ(run.Command("width"), (Lines{"result width 0", "ok 9"}));
  int status = -1;
  EXPECT_EQ(run.End(&status), (Lines{"exit 0"}));
  EXPECT_EQ(status, 0) << run.Errors();
}

// A host that sends commands and never reads their answers: once the output
// is full, the run ends with a clear error and the failure status instead of
// waiting for ever. (The deadline is the program's; ctest's timeout guards.)
TEST(LiveControlErrors, AHostThatStopsReadingEndsTheRun) {
  TempDir dir;
  ControlledRun run(dir, {"--headless"}, "");
  ASSERT_TRUE(run.Connected());
  // Their answers fill more than a pipe holds (64 KiB); the commands do not.
  std::string commands = "attach\n";
  for (int i = 0; i < 4000; ++i) commands += "title\n";
  run.Send(commands);
  EXPECT_EQ(run.Wait(), 2);
  EXPECT_NE(run.Errors().find("dorvik: the host has not read for 5 seconds: the run ends"),
            std::string::npos)
      << run.Errors();
}

}  // namespace
