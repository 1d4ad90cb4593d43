// dorvik-picpack on real files: `info` gives Dorvik's own verdict on every
// fixture and hostile picture, `unpack` gives the picture Dorvik shows, and
// `pack` picks the smallest method.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/driver.h"
#include "host/options.h"
#include "host/script.h"
#include "host/session.h"
#include "picture/picture.h"
#include "tests/support/scratch_dir.h"
#include "tools/common/child_process.h"
#include "tools/common/file_kind.h"
#include "win16/little_endian.h"
#include "win16/run.h"

namespace {

namespace fs = std::filesystem;

// Runs the built executables through the shell and checks their exit status, their printed text
// and the files they write. Each test gets its own fixture object and so its own scratch folder,
// where Run keeps the output of the latest command and the tests put scripts, unpacked pictures
// and snapshots. Two tests hold the tool against Dorvik itself, started headless on the same
// pictures; the others compare with source bitmaps, with further runs of the tool or with values
// written here.
const std::string kTool = DORVIK_BINARY_DIR "/dorvik-picpack";
const std::string kDorvik = DORVIK_BINARY_DIR "/dorvik";
const fs::path kFixtures = DORVIK_SOURCE_DIR "/tests/fixtures/pictures";
const fs::path kHostile = DORVIK_SOURCE_DIR "/tests/hostile/corpus";

using testsupport::ReadFile;
using testsupport::WriteFile;

using le::Get32;

// A folder of the test's own.
class PicpackTest : public ::testing::Test {
 protected:
  struct Result {
    int status;
    std::string out, err;
  };
  // Runs a command to its end, its output kept. An input that the command
  // waits on would hold the test: it is stopped after two minutes (status -1).
  Result Run(const std::vector<std::string>& args) {
    fs::path out = dir_ / "stdout", err = dir_ / "stderr";
    tools::ChildProcess command(args, {.out = out, .err = err});
    int status = command.WaitFor(std::chrono::minutes(2)).value_or(-1);
    return {status, ReadFile(out), ReadFile(err)};
  }
  testsupport::ScratchDir scratch_;
  const fs::path& dir_ = scratch_.path();
};

// A BM file with an info header: its pixel offset, bit count, sides and
// colours used as given, then `body` (colour table and pixels).
std::string BmFile(uint32_t pixelOffset, uint16_t bits, int32_t width, int32_t height,
                   uint32_t coloursUsed, const std::string& body) {
  std::vector<uint8_t> b(std::begin(tools::kBmMagic), std::end(tools::kBmMagic));
  le::Put32(b, static_cast<uint32_t>(54 + body.size()));
  le::Put32(b, 0);
  le::Put32(b, pixelOffset);
  for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
    le::Put32(b, v);
  le::Put16(b, 1);
  le::Put16(b, bits);
  for (uint32_t v : {0u, 0u, 0u, 0u, coloursUsed, 0u}) le::Put32(b, v);
  return std::string(b.begin(), b.end()) + body;
}

// Both runs of the verdict test are built from this one list, so index i means the same picture in
// each.
std::vector<fs::path> Pictures() {
  std::vector<fs::path> files;
  for (const fs::path& folder : {kFixtures, kHostile})
    for (const auto& entry : fs::directory_iterator(folder)) {
      std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".bmp" || ext == ".pic"))
        files.push_back(entry.path());
    }
  // Directory iteration has no fixed order; sorting keeps runs and failure messages comparable.
  std::sort(files.begin(), files.end());
  return files;
}

struct Verdict {
  bool shown = false;  // a new picture was announced to the host
  std::string box;     // the text of its last message box (UTF-8)
};

// Dorvik's verdict on each file of a script's `show` steps, as the run tells
// its host: the boxes raised and the commands sent while each step runs.
class VerdictSource : public host::ScriptSource {
 public:
  using ScriptSource::ScriptSource;
  Next NextStep(bool block, host::Step* step) override {
    Next next = ScriptSource::NextStep(block, step);
    if (next == Next::Step && step->command == host::Command::Show) verdicts.emplace_back();
    return next;
  }
  void BoxShown(const run::MessageBoxShown& box) override {
    if (!verdicts.empty()) verdicts.back().box = run::Cp932ToUtf8(box.text);
  }
  void CommandReceived(WPARAM id) override {
    if (!verdicts.empty() && id == HOST_NEW_PICTURE) verdicts.back().shown = true;
  }
  std::vector<Verdict> verdicts;
};

// Every picture once through `info` and once shown by Dorvik with its host,
// in one run each.
TEST_F(PicpackTest, InfoGivesDorviksVerdictOnEveryPicture) {
  std::vector<fs::path> files = Pictures();
  std::vector<std::string> infoArgs = {kTool, "info", "--json"};
  std::string script = "window host 64 48\nattach\n";
  for (const fs::path& file : files) {
    infoArgs.push_back(file.string());
    script += "show " + file.string() + "\n";
  }
  Result info = Run(infoArgs);
  ASSERT_EQ(0, info.status) << info.err;
  nlohmann::json all = nlohmann::json::parse(info.out);
  std::vector<host::Step> steps;
  std::string error;
  ASSERT_TRUE(host::ParseScript(script, &steps, &error)) << error;
  host::Options options;
  options.headless = true;
  VerdictSource shown(std::move(steps));
  EXPECT_EQ(0, host::RunSession(options, shown, [](const std::string&) {}));
  ASSERT_EQ(files.size(), all.size());
  ASSERT_EQ(files.size(), shown.verdicts.size());
  int refused = 0;
  for (size_t i = 0; i < files.size(); i++) {
    const nlohmann::json& verdict = all[i]["dorvik"];
    EXPECT_EQ(shown.verdicts[i].shown, verdict["shown"].get<bool>()) << files[i];
    std::string box =
        verdict["message"].is_null() ? "" : verdict["message"]["text"].get<std::string>();
    EXPECT_EQ(shown.verdicts[i].box, box) << files[i];
    if (!box.empty()) {
      EXPECT_NE(0, verdict["message"]["id"].get<int>()) << files[i];
    }
    refused += !shown.verdicts[i].shown;
  }
  EXPECT_GT(refused, 20);  // the corpus holds refused pictures of every kind
}

TEST_F(PicpackTest, InfoReportsTheHeaderFields) {
  Result r = Run({kTool, "info", "--json", kFixtures / "c2-small8-at.pic",
                  kFixtures / "filesize.pic", kFixtures / "bm4-core.bmp"});
  ASSERT_EQ(0, r.status) << r.err;
  nlohmann::json all = nlohmann::json::parse(r.out);
  ASSERT_EQ(3u, all.size());
  EXPECT_EQ("container", all[0]["kind"]);
  EXPECT_EQ(2, all[0]["container"]["method"]);
  EXPECT_EQ(10, all[0]["container"]["x"]);
  EXPECT_EQ(5, all[0]["container"]["y"]);
  EXPECT_TRUE(all[0]["container"]["fileSizeMatches"].get<bool>());
  EXPECT_EQ(20, all[0]["header"]["width"]);
  EXPECT_EQ(8, all[0]["header"]["bitCount"]);
  EXPECT_EQ(200, all[0]["imageSize"]);
  EXPECT_FALSE(all[1]["container"]["fileSizeMatches"].get<bool>());
  EXPECT_EQ(81, all[1]["dorvik"]["message"]["id"]);
  EXPECT_EQ("core", all[2]["header"]["kind"]);
  EXPECT_EQ(16, all[2]["header"]["colours"]);
  EXPECT_TRUE(all[2]["header"]["compression"].is_null());
}

// The unpacked rows and colour table are those of the bitmap the container
// was packed from.
TEST_F(PicpackTest, UnpackGivesTheRowsOfTheSourceBitmap) {
  struct Case {
    const char* container;
    const char* source;
  } cases[] = {{"c0-8.pic", "bm8-info.bmp"},
               {"c1-8.pic", "bm8-info.bmp"},
               {"c2-8.pic", "bm8-info.bmp"},
               {"c1-24.pic", "bm24-info.bmp"},
               {"c2-big8.pic", "big8.bmp"}};
  for (const Case& c : cases) {
    fs::path out = dir_ / (std::string(c.container) + ".bmp");
    Result r = Run({kTool, "unpack", kFixtures / c.container, out});
    ASSERT_EQ(0, r.status) << c.container << r.err;
    std::string got = ReadFile(out), want = ReadFile(kFixtures / c.source);
    ASSERT_GE(got.size(), 54u);
    size_t gotStart = Get32(got, 10), wantStart = Get32(want, 10);
    EXPECT_EQ(want.substr(14 + 40, wantStart - 54), got.substr(14 + 40, gotStart - 54))
        << c.container << ": colour table";
    EXPECT_EQ(want.substr(wantStart), got.substr(gotStart)) << c.container << ": rows";
  }
}

// The PNG is the picture as Dorvik's screen shows it: the top left corner of
// a snapshot of the host window showing the file; the plain BM file shows the
// same.
TEST_F(PicpackTest, UnpackGivesThePictureDorvikShows) {
  for (const char* name : {"bm1-core.bmp", "bm4-info.bmp", "bm8-used16.bmp", "bm8-rle.bmp",
                           "c2-small8-at.pic", "c1-24.pic", "container.bmp"}) {
    fs::path png = dir_ / "unpacked.png", bm = dir_ / "unpacked.bmp";
    fs::path source = kFixtures / name;
    ASSERT_EQ(0, Run({kTool, "unpack", source, png}).status) << name;
    ASSERT_EQ(0, Run({kTool, "unpack", source, bm}).status) << name;
    run::RgbImage unpacked;
    ASSERT_TRUE(run::ReadPng(png.string(), &unpacked)) << name;
    ASSERT_GT(unpacked.width, 0) << name;
    for (const fs::path& shown : {source, bm}) {
      fs::path snapshot = dir_ / "snapshot.png";
      Result r = Run({kDorvik, "--headless", shown, "--snapshot", snapshot});
      ASSERT_EQ(0, r.status) << name << r.err;
      run::RgbImage screen;
      ASSERT_TRUE(run::ReadPng(snapshot.string(), &screen)) << name;
      ASSERT_GE(screen.width, unpacked.width);
      ASSERT_GE(screen.height, unpacked.height);
      for (int y = 0; y < unpacked.height; y++) {
        const uint8_t* row = screen.rgb.data() + static_cast<size_t>(y) * screen.width * 3;
        const uint8_t* want = unpacked.rgb.data() + static_cast<size_t>(y) * unpacked.width * 3;
        ASSERT_EQ(0, std::memcmp(row, want, static_cast<size_t>(unpacked.width) * 3))
            << name << " shown from " << shown.filename() << ", row " << y;
      }
    }
  }
}

TEST_F(PicpackTest, PackChoosesTheSmallestMethod) {
  for (const char* name : {"big8.bmp", "bm24-info.bmp", "bm1-core.bmp"}) {
    fs::path source = kFixtures / name;
    size_t smallest = SIZE_MAX;
    for (int method : {0, 1, 2}) {
      fs::path out = dir_ / ("m" + std::to_string(method) + ".pic");
      ASSERT_EQ(0, Run({kTool, "pack", "--method", std::to_string(method), source, out}).status);
      smallest = std::min<size_t>(smallest, fs::file_size(out));
    }
    fs::path chosen = dir_ / "chosen.pic";
    Result r = Run({kTool, source, chosen});
    ASSERT_EQ(0, r.status) << r.err;
    EXPECT_EQ(smallest, fs::file_size(chosen)) << name;
    EXPECT_NE(std::string::npos, r.out.find(std::to_string(smallest) + " bytes; sizes: plain "))
        << r.out;
  }
}

// Dorvik reads a BM file's pixels right after its colour table (there is none
// above 8 bits), wherever the file header says they start: the container
// holds the pixels that Dorvik shows from the file, and the tool says so when
// the file's own offset differs.
TEST_F(PicpackTest, PackTakesThePixelsWhereDorvikReadsThem) {
  // 4 x 2 pixels of 24 bits after a table of two colours that Dorvik skips.
  std::string table = {'\x10', '\x20', '\x30', '\0', '\x40', '\x50', '\x60', '\0'};
  std::string rows;
  for (int i = 0; i < 24; i++) rows += static_cast<char>(0x80 + 5 * i);
  struct Case {
    uint32_t pixelOffset;
    bool noted;
  } cases[] = {{62, true}, {0, true}, {54, false}, {4096, true}};
  for (const Case& c : cases) {
    std::string label = "pixel offset " + std::to_string(c.pixelOffset);
    fs::path bm = dir_ / "source.bmp", pic = dir_ / "packed.pic";
    WriteFile(bm.string(), BmFile(c.pixelOffset, 24, 4, 2, 2, table + rows));
    Result packed = Run({kTool, "pack", bm, pic});
    ASSERT_EQ(0, packed.status) << label << packed.err;
    EXPECT_EQ(c.noted,
              packed.err.find("the file's own pixel offset " + std::to_string(c.pixelOffset) +
                              " was not used") != std::string::npos)
        << label << packed.err;
    std::vector<run::RgbImage> shown;
    for (const fs::path& file : {bm, pic}) {
      fs::path snapshot = dir_ / "snapshot.png";
      Result r = Run({kDorvik, "--headless", file, "--snapshot", snapshot});
      ASSERT_EQ(0, r.status) << label << r.err;
      ASSERT_TRUE(run::ReadPng(snapshot.string(), &shown.emplace_back())) << label;
    }
    EXPECT_EQ(shown[0].rgb, shown[1].rgb) << label;
  }
}

// The tool reads a file under the DOS path the host shows it by, also where
// the host serves a long one through a drive of its own, and takes no name
// that Dorvik ignores: its verdict is `dorvik`'s.
TEST_F(PicpackTest, InfoReadsALongPathAsTheHostShowsIt) {
  // The DOS form of the scratch folder, "C:" and the path with backslashes,
  // then the folder made for each case (none for 0): the sizes are those of
  // the DOS path.
  const size_t dosDir = dir_.string().size() + 3;
  struct Case {
    size_t dirLength, nameLength;  // of the DOS path's parts, backslash included
    bool shown;
  } cases[] = {{132, 5, true}, {117, 25, true}, {100, 10, true}, {0, 130, false}};
  for (const Case& c : cases) {
    if (c.dirLength && dosDir + 2 > c.dirLength)
      GTEST_SKIP() << "the temporary folder's path is too long";
    fs::path folder = c.dirLength ? dir_ / std::string(c.dirLength - dosDir - 1, 'd') : dir_;
    fs::create_directories(folder);
    fs::path file = folder / (std::string(c.nameLength - 4, 'n') + ".bmp");
    fs::copy_file(kFixtures / "bm8-info.bmp", file, fs::copy_options::overwrite_existing);
    std::string label = std::to_string(c.dirLength) + " + " + std::to_string(c.nameLength);
    Result info = Run({kTool, "info", "--json", file});
    ASSERT_EQ(0, info.status) << label << info.err;
    nlohmann::json verdict = nlohmann::json::parse(info.out)[0]["dorvik"];
    EXPECT_EQ(c.shown, verdict["shown"].get<bool>()) << label << info.out;
    EXPECT_TRUE(verdict["message"].is_null()) << label << info.out;
    Result shown = Run({kDorvik, "--headless", file});
    EXPECT_EQ(c.shown ? 0 : 1, shown.status) << label << shown.err;
    fs::remove(file);
  }
}

// Each file is a request of its own for the run's guard against boxes
// answered for ever: a list of refused files longer than the guard's count is
// described whole.
TEST_F(PicpackTest, InfoDescribesEveryFileOfALongListOfRefusedOnes) {
  const size_t kFiles = 1001;  // one more than the boxes a run answers in a row
  std::vector<std::string> args = {kTool, "info", "--json"};
  for (size_t i = 0; i < kFiles; i++) {
    std::string path = (dir_ / ("refused" + std::to_string(i))).string();
    WriteFile(path, "xx");
    args.push_back(path);
  }
  Result r = Run(args);
  ASSERT_EQ(0, r.status) << r.err;
  nlohmann::json all = nlohmann::json::parse(r.out);
  ASSERT_EQ(kFiles, all.size());
  for (const nlohmann::json& file : all) EXPECT_EQ(81, file["dorvik"]["message"]["id"]) << file;
}

// Only the headers are read: a file of 1 GiB (sparse, nearly nothing on disk)
// costs the tool no more memory than a small one.
TEST_F(PicpackTest, InfoReadsOnlyTheHeadersOfALargeFile) {
  const uint64_t kSize = uint64_t{1} << 30;
  fs::path large = dir_ / "large.bmp";
  WriteFile(large.string(), BmFile(54, 24, 1, 1, 0, std::string(4, '\0')));
  fs::resize_file(large, kSize);
  Result r = Run({kTool, "info", "--json", large});
  ASSERT_EQ(0, r.status) << r.err;
  nlohmann::json all = nlohmann::json::parse(r.out);
  EXPECT_EQ(kSize, all[0]["size"].get<uint64_t>());
  EXPECT_TRUE(all[0]["dorvik"]["shown"].get<bool>());
  rusage children{};
  ASSERT_EQ(0, getrusage(RUSAGE_CHILDREN, &children));
  EXPECT_LT(children.ru_maxrss, kSize / 1024 / 4) << "KiB resident at most";
}

TEST_F(PicpackTest, ErrorsNameTheFileAndTheReason) {
  std::string empty = (kFixtures / "empty.bmp").string();
  std::string missing = (dir_ / "missing.bmp").string();
  std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  std::string out = (dir_ / "out").string();
  std::string huge = (dir_ / "huge.bmp").string(), tall = (dir_ / "tall.bmp").string();
  std::string short24 = (dir_ / "short.bmp").string(), colours = (dir_ / "colours.bmp").string();
  WriteFile(huge, BmFile(54, 24, 0x7FFFFFFF, 0x7FFFFFFF, 0, std::string(16, '\0')));
  WriteFile(tall, BmFile(54, 24, 1, 0x7FFFFFFF, 0, std::string(16, '\0')));
  WriteFile(short24, BmFile(54, 24, 100, 100, 0, std::string(16, '\0')));
  WriteFile(colours, BmFile(54, 4, 2, 2, 17, std::string(17 * 4 + 8, '\0')));
  struct Case {
    std::vector<std::string> args;  // after the tool's name
    int status;
    std::string err;
  } cases[] = {
      {{"info", missing}, 1, "dorvik-picpack: " + missing + ": No such file or directory\n"},
      {{"info", dir_}, 1, "dorvik-picpack: " + dir_.string() + ": Is a directory\n"},
      {{"unpack", empty, dir_ / "x.png"},
       1,
       "dorvik-picpack: " + empty + ": Dorvik does not show it: \"ファイル "},
      {{"unpack", kFixtures / "bm8-info.bmp", dir_ / "no/x.bmp"},
       1,
       (dir_ / "no/x.bmp").string() + ": No such file or directory"},
      {{"pack", kFixtures / "bm8-rle.bmp", dir_ / "x.pic"}, 1, "compressed bitmaps are not packed"},
      {{"info", "/dev/zero"}, 1, "dorvik-picpack: /dev/zero: not a regular file\n"},
      {{"pack", "/dev/zero", out}, 1, "dorvik-picpack: /dev/zero: not a regular file\n"},
      {{"unpack", "/dev/zero", out}, 1, "dorvik-picpack: /dev/zero: not a regular file\n"},
      {{"info", fifo}, 1, "dorvik-picpack: " + fifo + ": not a regular file\n"},
      {{"pack", huge, out}, 1, huge + ": the image is larger than Dorvik reads"},
      {{"pack", tall, out}, 1, tall + ": the image is larger than Dorvik reads"},
      {{"pack", short24, out}, 1, short24 + ": bitmap file is shorter than its header says"},
      {{"pack", colours, out}, 1, colours + ": more colours than the bit count allows"},
      {{"pack", "--method", "3", "a", "b"},
       2,
       "method must be 0, 1 or 2\nTry 'dorvik-picpack --help'."},
      {{"info"}, 2, "info wants at least one FILE"},
      {{"unpack", "--at", "1,2", "a", "b"}, 2, "--method and --at are options of pack"},
      {{"--frobnicate"}, 2, "unknown option --frobnicate"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {kTool};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string line;
    for (const std::string& a : c.args) line += " " + a;
    Result r = Run(args);
    EXPECT_EQ(c.status, r.status) << line;
    EXPECT_NE(std::string::npos, r.err.find(c.err)) << line << "\n" << r.err;
    EXPECT_EQ(std::string::npos, r.err.find("runtime error")) << line << "\n" << r.err;
  }
  Result help = Run({kTool, "--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0u, help.out.find("Usage: dorvik-picpack"));
}

}  // namespace
