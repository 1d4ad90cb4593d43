// Without a display a windowed run ends at once, with status 2 and one line
// that says what to do.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/scratch_dir.h"
#include "tools/common/child_process.h"

namespace {

TEST(NoDisplay, AWindowedRunEndsAtOnceWithItsReason) {
  testsupport::ScratchDir dir;
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  tools::ChildProcess dorvik(
      {DORVIK_BINARY_DIR "/dorvik", DORVIK_SOURCE_DIR "/tests/fixtures/pictures/bm8-info.bmp"},
      {.err = dir / "stderr"});
  EXPECT_EQ(dorvik.WaitFor(std::chrono::seconds(30)).value_or(-1), 2);
  EXPECT_EQ(testsupport::ReadFile(dir / "stderr"),
            "dorvik: cannot open a window (no display); use --headless\n");
}

}  // namespace
