// The settings file's search order, the placement keys, the start directory
// setting and the current directory, each on a fresh run whose drive C is a
// scratch directory: C:\WORK is current, C:\WINDOWS the Windows directory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "services/services.h"
#include "tests/support/scratch_dir.h"
#include "win16/run.h"

namespace {

// Checks the settings readers and the current directory against real files: a test writes an ini
// file under the scratch root, calls the reader with a DOS path, then compares the globals it
// filled. Those globals outlive a call, so the table tests put directory, drive and files back for
// each case. The RandomBelow tests at the end use no fixture; they test the range and the integer
// arithmetic of the random helper.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mixed case matters: tests ask for C:\WORK or d:\deep while the disk holds Work and
    // pics/Deep, so lookups must ignore case.
    for (const char* dir : {"Work", "windows/system", "prog", "pics/Deep"})
      std::filesystem::create_directories(root_ + "/" + dir);
    run::Settings s;
    // D is a directory inside C's tree, so d:\deep and c:\pics\deep are the same place on disk.
    s.drives = {{'C', root_}, {'D', root_ + "/pics"}};
    s.workDir = root_ + "/Work";
    s.windowsDir = root_ + "/windows";
    s.systemDir = root_ + "/windows/system";
    s.programDir = root_ + "/prog";
    run::Start(s);
    // ReadDirectorySettings skips the start directory when this global holds text, so a leftover
    // from an earlier test would change results.
    szCommandLine[0] = 0;
  }
  void TearDown() override { run::Finish(); }
  void Write(const std::string& relative, const std::string& content) {
    // Binary mode keeps the line ends exactly as given, and opening truncates, so a second Write
    // replaces the earlier content.
    std::ofstream(root_ + "/" + relative, std::ios::binary) << content;
  }
  // Must stay declared before root_, whose initializer reads its path; members are built in
  // declaration order.
  testsupport::ScratchDir scratch_;
  std::string root_ = scratch_.path().string();
};

TEST_F(SettingsTest, CurrentDirectoryIsLowerCaseWithBackslash) {
  char buffer[WORK_DIR_SIZE];
  QueryCurrentDirectory(buffer);
  EXPECT_STREQ(buffer, "c:\\work\\");
  ASSERT_EQ(ChangeCurrentDirectory("C:\\"), 0);
  QueryCurrentDirectory(buffer);
  EXPECT_STREQ(buffer, "c:\\");
}

TEST_F(SettingsTest, SearchOrderOfTheSettingsFile) {
  const char marker[] = "[Kel Directory]\r\nkey=1\r\n";
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* expected;
  } cases[] = {
      {"nothing anywhere", {}, "KelWin.ini"},
      {"marked copy in the start directory wins",
       {{"Work/Dorvik.ini", marker}, {"windows/Dorvik.ini", marker}},
       "c:\\work\\Dorvik.ini"},
      {"unmarked copy found by the search, lower-cased",
       {{"Work/Dorvik.ini", "[x]\r\n"}},
       "c:\\work\\dorvik.ini"},
      {"copy in the Windows directory",
       {{"windows/DORVIK.INI", "[x]\r\n"}},
       "c:\\windows\\dorvik.ini"},
      {"marked KelWin.ini in the start directory",
       {{"Work/KelWin.ini", marker}},
       "c:\\work\\KelWin.ini"},
      {"a first key named no counts as absent",
       {{"Work/KelWin.ini", "[Kel Directory]\r\nno=1\r\n"}},
       "KelWin.ini"},
  };
  for (const Case& c : cases) {
    for (const auto& f : c.files) Write(f.first, f.second);
    EXPECT_STREQ(ResolveIniPath("Dorvik", "c:\\work\\"), c.expected) << c.name;
    // The result points into the shared szTextBuffer, so it lasts only until something else writes
    // there.
    EXPECT_EQ(ResolveIniPath("Dorvik", "c:\\work\\"), szTextBuffer);
    // A file left behind would be found by the next case; the last one, for instance, expects the
    // bare KelWin.ini.
    for (const auto& f : c.files) std::filesystem::remove(root_ + "/" + f.first);
  }
}

TEST_F(SettingsTest, PlacementKeys) {
  // Lines end in CR LF, or in LF alone as Linux editors write them.
  for (const char* end : {"\r\n", "\n"}) {
    SCOPED_TRACE(end[0] == '\r' ? "CR LF" : "LF");
    std::string text = "[Kel DefView]|XS=abc|YS=|XP=100|YP=70000|";
    // Each bar becomes the line end under test. The replacement holds no bar, so the search runs
    // out and the loop stops.
    for (size_t bar; (bar = text.find('|')) != std::string::npos;) text.replace(bar, 1, end);
    Write("Work/Dorvik.ini", text);
    ReadViewSettings("c:\\work\\Dorvik.ini");
    // Text without digits reads as 0, while the empty YS below gives the default position. YP
    // keeps its low 16 bits: 70000 - 65536 = 4464.
    EXPECT_EQ(nWindowX, 0);
    EXPECT_EQ(nWindowY, (int16_t)CW_USEDEFAULT);
    EXPECT_EQ(nWindowWidth, 100);
    EXPECT_EQ(nWindowHeight, 4464);  // cut to 16 bits
  }
  ReadViewSettings("c:\\work\\missing.ini");
  // The earlier values are still in the globals here, so this also shows that a missing file
  // overwrites all four.
  for (int16_t v : {nWindowX, nWindowY, nWindowWidth, nWindowHeight}) EXPECT_EQ(v, (int16_t)0x8000);
}

TEST_F(SettingsTest, StartDirectorySetting) {
  struct Case {
    const char* name;
    const char* commandLine;
    std::string defdir;
    const char* workDir;
    // _getdrive counts from 1 for A, so 3 is C and 4 is D.
    int drive;
  } cases[] = {
      {"drive and directory become current", "", "D:\\DEEP", "d:\\deep\\", 4},
      {"ignored with a command line", "x.bmp", "D:\\DEEP", "c:\\work\\", 3},
      {"missing directory leaves everything", "", "C:\\NOWHERE", "c:\\work\\", 3},
      {"unmapped drive leaves everything", "", "Q:\\DIR", "c:\\work\\", 3},
      {"too long for the working directory", "", "C:\\" + std::string(141, 'a'), "c:\\work\\", 3},
      {"empty value", "", "", "c:\\work\\", 3},
  };
  // The long directory really exists, so its case can fail only on length: 3 + 141 characters and
  // a closing backslash make 145.
  std::filesystem::create_directories(root_ + "/" + std::string(141, 'a'));
  for (const Case& c : cases) {
    // The first case leaves D:\DEEP current, so directory, drive and szWorkDir are all reset
    // before each read.
    ASSERT_EQ(ChangeCurrentDirectory("c:\\work"), 0);
    lstrcpy(szWorkDir, "c:\\work\\");
    lstrcpy(szCommandLine, c.commandLine);
    Write("Work/Dorvik.ini", "[Kel CurDir]\r\nDEFDIR=" + c.defdir + "\r\n");
    ReadDirectorySettings("c:\\work\\Dorvik.ini");
    EXPECT_STREQ(szWorkDir, c.workDir) << c.name;
    EXPECT_EQ(_getdrive(), c.drive) << c.name;
    char current[WORK_DIR_SIZE];
    // Asks for the directory separately from szWorkDir, as the two must agree whether the setting
    // was taken or ignored.
    QueryCurrentDirectory(current);
    EXPECT_STREQ(current, c.workDir) << c.name;
  }
}

TEST_F(SettingsTest, ChangeCurrentDirectoryResults) {
  struct Case {
    const char* path;
    int16_t result;
    int drive;
  } cases[] = {
      {"c:\\", 0, 3},  {"C:\\Work\\", 0, 3}, {"d:\\deep", 0, 4},
      {"q:\\x", 1, 3}, {"", 1, 3},           {"d:\\missing", 1, 4},  // the drive stays changed
  };
  for (const Case& c : cases) {
    // Needed even after a failed change, since d:\missing leaves drive D current.
    ASSERT_EQ(ChangeCurrentDirectory("c:\\work"), 0);
    EXPECT_EQ(ChangeCurrentDirectory(c.path), c.result) << c.path;
    EXPECT_EQ(_getdrive(), c.drive) << c.path;
  }
}

TEST(RandomBelow, StaysInRange) {
  SeedRandom();
  for (int i = 0; i < 200; i++) {
    // The largest draw, 32767, still gives 32767 / 32768 = 0 for a count of 1.
    EXPECT_EQ(RandomBelow(1), 0);
    int16_t r = RandomBelow(7);
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 7);
  }
}

// (n * r) / 32768 with the product in signed 32 bits and the quotient cut to
// 16: counts above 32768 wrap rather than widen.
TEST(RandomBelow, SignedThirtyTwoBitProductCutToSixteenBits) {
  // For 65536 and 20000 the product 1310720000 fits, its quotient 40000 does not, and 40000 -
  // 65536 = -25536. For 100000 and 32767 the product 3276700000 itself wraps to -1018267296, which
  // divides to -31075.
  struct Case {
    LONG n;
    int r;
    int16_t expected;
  } cases[] = {
      {1, 32767, 0},           {7, 32767, 6},        {32768, 12345, 12345}, {65536, 20000, -25536},
      {100000, 32767, -31075}, {0x10000, 32767, -2}, {0x7FFFFFFF, 2, 0},
  };
  for (const Case& c : cases) {
    for (unsigned seed = 0;; seed++) {  // a seed whose first number is r
      rtl_srand(seed);
      if (rtl_rand() == c.r) {
        // The check above used up the first number, so seeding again makes RandomBelow draw r.
        rtl_srand(seed);
        break;
      }
      // Bounds the search, which would otherwise run on if no seed began with r.
      ASSERT_LT(seed, 10000000u) << c.r;
    }
    EXPECT_EQ(RandomBelow(c.n), c.expected) << c.n << " " << c.r;
  }
}

}  // namespace
