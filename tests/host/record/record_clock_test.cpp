// Recordings of pictures that last long or never change, on the virtual
// clock: frames of 2^24 ms and more, a run past 2^31 and 2^32 ms, a picture
// that stays the same, a recording of no time. Each is made in every format,
// by a script and by a host over both live-control transports, and must read
// back as an animation of the pictures shown, each lasting as long as it was
// shown (GIF to the nearest hundredth, the rounding carried).
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/host/control/controlled_run.h"
#include "tests/host/record/recordings.h"
#include "tests/support/scratch_dir.h"
#include "tools/common/child_process.h"

namespace {

using namespace recordtest;
using testsupport::ReadFile;
using testsupport::ScratchDir;

constexpr const char* kPictures = DORVIK_SOURCE_DIR "/tests/fixtures/pictures/";
constexpr int64_t kLongestWait = 0x7FFFFFFF;

// A picture shown for a time, in waits no longer than a step allows.
struct Showing {
  const char* picture;
  int64_t ms;
};

struct Case {
  const char* name;
  std::vector<Showing> showings;
};

const Case kCases[] = {
    {"still", {{"bm8-info.bmp", 1000}}},
    {"no-time", {{"bm8-info.bmp", 0}}},
    {"longer-than-a-webp-frame", {{"bm8-info.bmp", int64_t{1} << 24}, {"bm4-info.bmp", 20}}},
    {"past-32-bits",
     {{"bm8-info.bmp", (int64_t{1} << 32) + 5000}, {"bm4-info.bmp", 3000}, {"bm8-info.bmp", 7}}},
};

enum class Transport { Script, StandardStreams, Socket };
const char* const kTransportNames[] = {"Script", "StandardStreams", "Socket"};
void PrintTo(Transport transport, std::ostream* out) {
  *out << kTransportNames[static_cast<int>(transport)];
}

// The formats that are files, and the unit of their durations.
struct Format {
  std::string extension;
  int64_t unitMs;
};
const Format kFormats[] = {{".webp", 1}, {".gif", 10}};

// The host's steps of every case, each recorded to OUT named after it.
std::vector<std::string> Steps(const std::string& extension) {
  std::vector<std::string> steps = {"window host 640 480", "attach"};
  for (const Case& c : kCases) {
    steps.push_back(std::string("show ") + kPictures + c.showings.front().picture);
    steps.push_back(std::string("record ") + c.name + extension);
    for (size_t i = 0; i < c.showings.size(); ++i) {
      if (i > 0) steps.push_back(std::string("show ") + kPictures + c.showings[i].picture);
      for (int64_t left = c.showings[i].ms; left > 0; left -= kLongestWait)
        steps.push_back("wait " + std::to_string(std::min(left, kLongestWait)));
    }
    steps.push_back("record-stop");
  }
  return steps;
}

void Record(Transport transport, const ScratchDir& dir, const std::vector<std::string>& steps) {
  if (transport == Transport::Script) {
    std::string script;
    for (const std::string& step : steps) script += step + "\n";
    testsupport::WriteFile(dir / "script", script);
    int status =
        tools::RunChild({controltest::kDorvik, "--headless", "--workdir", dir.path().string(),
                         "--snapshot-dir", dir.path().string(), "--script", dir / "script"},
                        {.err = dir / "stderr"});
    ASSERT_EQ(status, 0) << ReadFile(dir / "stderr");
    return;
  }
  std::string socket = transport == Transport::Socket ? dir / "control.sock" : "";
  controltest::ControlledRun run(
      dir, {"--headless", "--workdir", dir.path().string(), "--snapshot-dir", dir.path().string()},
      socket);
  ASSERT_TRUE(run.Connected());
  for (const std::string& step : steps) {
    controltest::Lines answer = run.Command(step);
    ASSERT_FALSE(answer.empty()) << step;
    ASSERT_EQ(answer.back().rfind("ok ", 0), 0u) << step << ": " << answer.back();
  }
  int status = -1;
  run.End(&status);
  ASSERT_EQ(status, 0) << run.Errors();
}

// The pictures the case showed (as the folder recording has them) with their
// durations, each frame ending at the unit nearest to its true end.
void ExpectShowings(const Case& c, const std::vector<Frame>& pictures,
                    const std::vector<Frame>& frames, int64_t unitMs) {
  ASSERT_EQ(pictures.size(), c.showings.size());
  ASSERT_EQ(frames.size(), c.showings.size());
  int64_t trueEnd = 0, end = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("showing " + std::to_string(i));
    trueEnd += c.showings[i].ms;
    end += frames[i].durationMs;
    EXPECT_EQ(end, (trueEnd + unitMs / 2) / unitMs * unitMs);
    EXPECT_TRUE(frames[i].image.rgb == pictures[i].image.rgb);
  }
}

class RecordClockTest : public ::testing::TestWithParam<Transport> {};

// The folder's durations are exact; its frames are the pictures that the
// other formats must show.
TEST_P(RecordClockTest, LongAndStillPicturesAreAnimationsOfTheirWholeTime) {
  ScratchDir folders;
  ASSERT_NO_FATAL_FAILURE(Record(GetParam(), folders, Steps("/")));
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<Frame> pictures = ReadFolder(folders / c.name);
    ASSERT_EQ(pictures.size(), c.showings.size());
    for (size_t i = 0; i < pictures.size(); ++i)
      EXPECT_EQ(pictures[i].durationMs, c.showings[i].ms);
  }
  for (const Format& format : kFormats) {
    SCOPED_TRACE(format.extension);
    ScratchDir dir;
    ASSERT_NO_FATAL_FAILURE(Record(GetParam(), dir, Steps(format.extension)));
    for (const Case& c : kCases) {
      SCOPED_TRACE(c.name);
      std::string out = dir / (c.name + format.extension);
      std::vector<Frame> frames;
      if (format.extension == ".webp") {
        WebpFacts facts;
        frames = ReadWebp(out, &facts, Continuations::Joined);
        EXPECT_TRUE(facts.animated);
        EXPECT_EQ(facts.loopCount, 0u);
      } else {
        frames = ReadGif(out, Continuations::Joined);
      }
      ExpectShowings(c, ReadFolder(folders / c.name), frames, format.unitMs);
    }
  }
}

std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
  return kTransportNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Transports, RecordClockTest,
                         ::testing::Values(Transport::Script, Transport::StandardStreams,
                                           Transport::Socket),
                         TransportName);

}  // namespace
