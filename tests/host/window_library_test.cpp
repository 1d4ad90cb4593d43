// A run without a window loads no window library: SDL and the display
// libraries it brings stay out of the process and out of the command's needs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "host/show_file.h"
#include "host/session.h"
#include "tests/support/scratch_dir.h"
#include "tools/common/child_process.h"

namespace {

bool MapsSdl() {
  return testsupport::ReadFile("/proc/self/maps").find("libSDL2") != std::string::npos;
}

TEST(WindowLibrary, AHeadlessRunLoadsNoneAndTheCommandNeedsNone) {
  testsupport::ScratchDir dir;
  host::Options options;
  options.headless = true;
  options.events = dir / "events";
  options.files = {DORVIK_SOURCE_DIR "/tests/fixtures/pictures/bm8-info.bmp"};
  host::ShowFileSource steps(options);
  ASSERT_FALSE(MapsSdl());
  EXPECT_EQ(host::RunSession(options, steps), 0);
  EXPECT_FALSE(MapsSdl());

  ASSERT_EQ(tools::RunChild({"ldd", DORVIK_BINARY_DIR "/dorvik"}, {.out = dir / "ldd"}), 0);
  std::string needed = testsupport::ReadFile(dir / "ldd");
  EXPECT_NE(needed.find("libc.so"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("libSDL2"), std::string::npos) << needed;
}

}  // namespace
