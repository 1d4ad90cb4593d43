// Recordings made by the real `dorvik` command: the demo recorded for ten
// seconds to each format and read back with the formats' own libraries. Every
// frame must equal a snapshot taken at the moment it starts and one taken just
// before it ends, so no change of the picture is missed or misplaced in time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/record/recordings.h"
#include "tests/support/scratch_dir.h"
#include "tools/common/child_process.h"
#include "win16/run.h"

namespace {

namespace fs = std::filesystem;

constexpr long kRunMs = 10000;

using recordtest::Frame;
using recordtest::ReadFolder;
using recordtest::ReadGif;
using recordtest::ReadWebp;
using testsupport::ReadFile;

// Runs dorvik with args in dir; standard error goes to dir/stderr.
int Dorvik(const fs::path& dir, std::vector<std::string> args) {
  args.insert(args.begin(),
              {DORVIK_BINARY_DIR "/dorvik", "--headless", "--seed", "5", "--events", "events"});
  return tools::RunChild(args, {.err = dir / "stderr", .workDir = dir});
}

class RecordTest : public ::testing::Test {
 protected:
  // One recording to a folder gives the frames' moments; one more run of the
  // same demo snapshots the screen at each frame's first and last millisecond.
  static void SetUpTestSuite() {
    scratch_ = new testsupport::ScratchDir;
    fs::create_directories(Root() / "snapshots");
    ASSERT_EQ(Dorvik(Root(), {"--run", "10000", "--record", "frames/"}), 0)
        << ReadFile(Root() / "stderr");
    std::vector<Frame> frames = ReadFolder(Root() / "frames");
    std::ofstream script(Root() / "snapshots" / "script");
    script << "window host 640 480\nattach\nshow " DORVIK_SOURCE_DIR "/samples/demo.rud\n";
    for (size_t i = 0; i < frames.size(); ++i) {
      int64_t ms = frames[i].durationMs;
      script << "snapshot first-" << i << ".png\n";
      if (ms > 1) script << "wait " << ms - 1 << "\n";
      script << "snapshot last-" << i << ".png\n";
      script << "wait " << (ms > 1 ? 1 : ms) << "\n";
    }
    script.close();
    ASSERT_EQ(Dorvik(Root() / "snapshots",
                     {"--workdir", DORVIK_SOURCE_DIR "/samples", "--script", "script"}),
              0)
        << ReadFile(Root() / "snapshots" / "stderr");
  }
  static void TearDownTestSuite() { delete scratch_; }

  void SetUp() override {
    dir_ = Root() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(dir_);
  }

  // Records the demo twice into dir_ (OUT with a 1 and a 2 before the
  // extension) and checks that both are the same to the byte.
  void RecordTwice(const std::string& first, const std::string& second) {
    for (const std::string& out : {first, second})
      ASSERT_EQ(Dorvik(dir_, {"--run", std::to_string(kRunMs), "--record", out}), 0)
          << ReadFile(dir_ / "stderr");
  }

  // The frames must be the snapshots at their first and last moments, each
  // frame a change from the one before, and end when the recording's frames
  // do (to the nearest unitMs).
  void ExpectSnapshots(const std::vector<Frame>& frames, int64_t unitMs = 1) {
    std::vector<Frame> folder = ReadFolder(Root() / "frames");
    ASSERT_GT(folder.size(), 10u);
    ASSERT_EQ(frames.size(), folder.size());
    int64_t end = 0, folderEnd = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE("frame " + std::to_string(i));
      end += frames[i].durationMs;
      folderEnd += folder[i].durationMs;
      EXPECT_EQ(end, (folderEnd + unitMs / 2) / unitMs * unitMs);
      for (const char* moment : {"first-", "last-"}) {
        run::RgbImage snapshot;
        ASSERT_TRUE(run::ReadPng(
            (Root() / "snapshots" / (moment + std::to_string(i) + ".png")).string(), &snapshot));
        ASSERT_EQ(frames[i].image.width, snapshot.width);
        ASSERT_EQ(frames[i].image.height, snapshot.height);
        EXPECT_TRUE(frames[i].image.rgb == snapshot.rgb) << moment;
      }
      if (i > 0) {
        EXPECT_FALSE(frames[i].image.rgb == frames[i - 1].image.rgb);
      }
    }
    EXPECT_EQ(end, kRunMs);
  }

  static testsupport::ScratchDir* scratch_;
  static const fs::path& Root() { return scratch_->path(); }
  fs::path dir_;
};

testsupport::ScratchDir* RecordTest::scratch_ = nullptr;

TEST_F(RecordTest, PngFolderHoldsEveryChangeAndItsDuration) {
  RecordTwice("one/", "two/");
  ExpectSnapshots(ReadFolder(dir_ / "one"));
  for (const auto& entry : fs::directory_iterator(dir_ / "one")) {
    fs::path twin = dir_ / "two" / entry.path().filename();
    EXPECT_EQ(ReadFile(entry.path()), ReadFile(twin)) << twin;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "one"), fs::directory_iterator()),
            std::distance(fs::directory_iterator(dir_ / "two"), fs::directory_iterator()));
}

TEST_F(RecordTest, WebpIsLosslessAndRepeatable) {
  RecordTwice("one.webp", "two.webp");
  ExpectSnapshots(ReadWebp(dir_ / "one.webp"));
  EXPECT_EQ(ReadFile(dir_ / "one.webp"), ReadFile(dir_ / "two.webp"));
}

// The demo has fewer than 256 colours, so the GIF is exact too; its frames
// end at the hundredth nearest to the recording's.
TEST_F(RecordTest, GifIsExactAndRepeatable) {
  RecordTwice("one.gif", "two.gif");
  ExpectSnapshots(ReadGif(dir_ / "one.gif"), 10);
  EXPECT_EQ(ReadFile(dir_ / "one.gif"), ReadFile(dir_ / "two.gif"));
  EXPECT_EQ(ReadFile(dir_ / "stderr"), "");
}

// Pictures of thousands of colours, shown for 7, 7, 7 and 9 ms: each GIF frame
// is reduced, the user is told once, and the 30 ms stay 3 hundredths.
TEST_F(RecordTest, GifCarriesTheRoundingAndReducesManyColours) {
  const std::string pictures = DORVIK_SOURCE_DIR "/tests/fixtures/pictures/";
  std::ofstream script(dir_ / "script");
  script << "window host 640 480\nattach\nrecord many.gif\n";
  for (int i = 0; i < 4; ++i)
    script << "show " << pictures << (i % 2 ? "bm24-info.bmp" : "big24.bmp") << "\nwait "
           << (i < 3 ? 7 : 9) << "\n";
  script << "record-stop\n";
  script.close();
  ASSERT_EQ(Dorvik(dir_, {"--script", "script"}), 0) << ReadFile(dir_ / "stderr");
  std::vector<Frame> frames = ReadGif(dir_ / "many.gif");
  std::vector<int64_t> durations;
  for (const Frame& f : frames) durations.push_back(f.durationMs);
  EXPECT_EQ(durations, (std::vector<int64_t>{10, 0, 10, 10}));
  EXPECT_EQ(ReadFile(dir_ / "stderr"),
            "dorvik: many.gif: frames with more than 256 colours are reduced to 256 (median "
            "cut)\n");
}

}  // namespace
