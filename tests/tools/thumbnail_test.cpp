// The thumbnailer as file managers run it (share/thumbnailers/dorvik.thumbnailer):
// its PNG is what Dorvik's own snapshot shows of the file, scaled to the size
// asked for; a file Dorvik cannot show gives none.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tools/common/child_process.h"
#include "tools/picpack/thumbnail.h"
#include "win16/run.h"

namespace {

using testsupport::ReadFile;

// The thumbnailer's Exec line with %s, %i and %o replaced, each a word; its
// command is the build's.
std::vector<std::string> ThumbnailerCommand(const std::string& size, const std::string& input,
                                            const std::string& output) {
  std::string entry = ReadFile(DORVIK_SOURCE_DIR "/desktop/dorvik.thumbnailer");
  size_t at = entry.find("\nExec=");
  std::istringstream exec(entry.substr(at + 6, entry.find('\n', at + 6) - at - 6));
  std::vector<std::string> words;
  for (std::string word; exec >> word;)
    words.push_back(word == "%s" ? size : word == "%i" ? input : word == "%o" ? output : word);
  if (!words.empty() && words[0] == "dorvik-picpack")
    words[0] = DORVIK_BINARY_DIR "/dorvik-picpack";
  return words;
}

// What `dorvik --headless FILE` shows after `ms`, cut to width x height.
run::RgbImage Snapshot(const testsupport::ScratchDir& dir, const std::string& file, int ms,
                       int width, int height) {
  std::string png = dir / "snapshot.png";
  EXPECT_EQ(tools::RunChild({DORVIK_BINARY_DIR "/dorvik", "--headless", "--seed", "1", "--run",
                             std::to_string(ms), "--snapshot", png, "--events", "/dev/null", file}),
            0);
  run::RgbImage shot, cut{width, height, {}};
  EXPECT_TRUE(run::ReadPng(png, &shot));
  for (int y = 0; y < height && y < shot.height; ++y)
    cut.rgb.insert(cut.rgb.end(), shot.rgb.begin() + static_cast<ptrdiff_t>(y) * shot.width * 3,
                   shot.rgb.begin() + (static_cast<ptrdiff_t>(y) * shot.width + width) * 3);
  return cut;
}

struct Shown {
  const char* file;
  int width, height;  // of the picture Dorvik shows
  const char* size;
  int thumbWidth, thumbHeight;
};

void PrintTo(const Shown& c, std::ostream* out) { *out << c.file << " at " << c.size; }

class ThumbnailOf : public testing::TestWithParam<Shown> {};

TEST_P(ThumbnailOf, IsDorviksSnapshotScaled) {
  const Shown& c = GetParam();
  testsupport::ScratchDir dir;
  std::string input = std::string(DORVIK_SOURCE_DIR "/") + c.file;
  ASSERT_EQ(tools::RunChild(ThumbnailerCommand(c.size, input, dir / "thumb.png")), 0);
  run::RgbImage thumb;
  ASSERT_TRUE(run::ReadPng(dir / "thumb.png", &thumb));
  EXPECT_EQ(thumb.width, c.thumbWidth);
  EXPECT_EQ(thumb.height, c.thumbHeight);
  run::RgbImage expected =
      picpack::ScaleToThumbnail(Snapshot(dir, input, 1000, c.width, c.height), std::stoi(c.size));
  EXPECT_TRUE(thumb.rgb == expected.rgb);
}

INSTANTIATE_TEST_SUITE_P(Files, ThumbnailOf,
                         testing::Values(
                             // Larger than the size: reduced to it.
                             Shown{"samples/village.pic", 640, 480, "256", 256, 192},
                             // Smaller: enlarged by the largest whole step that fits.
                             Shown{"samples/bird1.bmp", 24, 14, "128", 120, 70},
                             Shown{"samples/bird1.bmp", 24, 14, "47", 24, 14},
                             Shown{"samples/bird1.bmp", 24, 14, "23", 23, 13},
                             // A script, after its second of play.
                             Shown{"samples/demo.rud", 640, 480, "100", 100, 75}),
                         [](const testing::TestParamInfo<Shown>& info) {
                           std::string name =
                               std::filesystem::path(info.param.file).stem().string() + "_" +
                               info.param.size;
                           return name;
                         });

TEST(Thumbnail, ReductionAveragesAndEnlargementRepeats) {
  run::RgbImage two{2, 1, {0, 0, 0, 255, 255, 255}};
  EXPECT_EQ(picpack::ScaleToThumbnail(two, 1).rgb, std::vector<uint8_t>(3, 128));
  run::RgbImage big = picpack::ScaleToThumbnail(two, 5);
  ASSERT_EQ(big.width, 4);
  ASSERT_EQ(big.height, 2);
  EXPECT_EQ(big.rgb[0], 0);
  EXPECT_EQ(big.rgb[3 * 1], 0);
  EXPECT_EQ(big.rgb[3 * 2], 255);
  EXPECT_EQ(big.rgb[3 * 7], 255);
}

// Nothing Dorvik cannot show gets a thumbnail: status 1, no file.
TEST(Thumbnail, NoneOfWhatDorvikCannotShow) {
  testsupport::ScratchDir dir;
  testsupport::WriteFile(dir / "broken.pic", "CS but nothing a container needs");
  testsupport::WriteFile(dir / "empty.bmp", "");
  testsupport::WriteFile(dir / "plain.rud", "no header line here\r\n");
  testsupport::WriteFile(dir / "missing.rud", "Rud Data\r\nNOL_SET nowhere.bmp\r\n");
  for (const char* name : {"broken.pic", "empty.bmp", "plain.rud", "missing.rud", "absent.pic"}) {
    std::string out = dir / (std::string(name) + ".png");
    EXPECT_EQ(tools::RunChild(ThumbnailerCommand("256", dir / name, out), {.err = dir / "stderr"}),
              1)
        << name << ": " << ReadFile(dir / "stderr");
    EXPECT_FALSE(std::filesystem::exists(out)) << name;
    EXPECT_NE(ReadFile(dir / "stderr").find(name), std::string::npos) << ReadFile(dir / "stderr");
  }
}

}  // namespace
