// Which files the window can walk through, and in which order.
#include "host/browse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"
#include "tools/common/child_process.h"

namespace {

using testsupport::ScratchDir;
using testsupport::WriteFile;

TEST(Showable, PicturesByTheirFirstBytesScriptsByTheirHeader) {
  ScratchDir dir;
  struct Case {
    const char* name;
    const char* content;
    bool showable;
  } cases[] = {
      {"bitmap.bmp", "BM rest", true},
      {"container.pic", "CS rest", true},
      {"any-name", "BM", true},
      {"text.bmp", "hello", false},
      {"empty.bmp", "", false},
      {"one.bmp", "B", false},
      {"crlf.rud", "Rud Data\r\nNOL_SET a.bmp\r\n", true},
      {"lf.RUD", "rud data\nNOL_SET a.bmp\n", true},
      {"later.rud", "; comment\r\n  Rud Data \t\r\n", true},
      {"headless.rud", "NOL_SET a.bmp\r\n", false},
      {"picture.rud", "BM a picture named as a script", false},
  };
  for (const Case& c : cases) {
    WriteFile(dir / c.name, c.content);
    EXPECT_EQ(host::Showable(dir / c.name), c.showable) << c.name;
  }
  std::filesystem::create_directory(dir / "folder.bmp");
  EXPECT_FALSE(host::Showable(dir / "folder.bmp"));
  EXPECT_FALSE(host::Showable(dir / "missing.bmp"));
}

class BrowserTest : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.PIC", "A.bmp", "c.rud"}) WriteFile(dir_ / name, "BM");
    WriteFile(dir_ / "c.rud", "Rud Data\r\n");
    WriteFile(dir_ / "notes.txt", "not a picture");
    WriteFile(dir_ / "0-broken.bmp", "XX");
  }
  std::string At(const char* name) { return dir_ / name; }
  ScratchDir dir_;
};

TEST_F(BrowserTest, AFolderByNameWithoutRegardToCaseGoingRound) {
  EXPECT_EQ(host::FileToShow(dir_.path().string()), At("A.bmp"));
  host::Browser browser;
  browser.Start({At("A.bmp")});
  EXPECT_EQ(browser.Step(0), At("A.bmp"));
  EXPECT_EQ(browser.Step(1), At("b.PIC"));
  EXPECT_EQ(browser.Step(1), At("c.rud"));
  EXPECT_EQ(browser.Step(1), At("A.bmp"));
  EXPECT_EQ(browser.Step(-1), At("c.rud"));
  EXPECT_EQ(browser.Step(-1), At("b.PIC"));
  EXPECT_EQ(browser.Step(0), At("b.PIC"));
}

// A file that cannot be shown, or is gone, still has its place in the order.
TEST_F(BrowserTest, StartsFromAFolderOrFromAFileThatIsNoLongerThere) {
  host::Browser browser;
  browser.Start({dir_.path().string()});
  EXPECT_EQ(browser.Step(0), At("A.bmp"));
  browser.Start({At("0-broken.bmp")});
  EXPECT_EQ(browser.Step(1), At("A.bmp"));
  browser.Start({At("bz.bmp")});
  EXPECT_EQ(browser.Step(-1), At("b.PIC"));
  EXPECT_EQ(browser.Step(1), At("c.rud"));
}

TEST_F(BrowserTest, SeveralFilesInTheirOrder) {
  host::Browser browser;
  browser.Start({At("c.rud"), At("A.bmp"), At("notes.txt")});
  EXPECT_EQ(browser.Step(0), At("c.rud"));
  EXPECT_EQ(browser.Step(1), At("A.bmp"));
  EXPECT_EQ(browser.Step(1), At("notes.txt"));
  EXPECT_EQ(browser.Step(1), At("c.rud"));
  EXPECT_EQ(browser.Step(-1), At("notes.txt"));
}

TEST_F(BrowserTest, AFolderWithNothingToShow) {
  ScratchDir empty;
  WriteFile(empty / "notes.txt", "text");
  EXPECT_EQ(host::FileToShow(empty.path().string()), std::nullopt);
  host::Browser browser;
  browser.Start({empty / "notes.txt"});
  EXPECT_EQ(browser.Step(1), std::nullopt);
  EXPECT_EQ(browser.Step(0), empty / "notes.txt");
}

}  // namespace
