// Which files the window can walk through, and in which order.
#include "host/browse.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/support/scratch_dir.h"
#include "tools/common/child_process.h"
#include "tools/common/file_kind.h"

namespace {

using testsupport::ScratchDir;
using testsupport::WriteFile;

TEST(Showable, PicturesByTheirFirstBytesScriptsByTheirHeader) {
  ScratchDir dir;
  struct Case {
    const char* name;
    std::string content;
    bool showable;
  } const cases[] = {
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
      {"cr.rud", "; lines ending in CR alone\rRud Data\r", true},
      // The header is looked for in the script loader's first buffer-full.
      {"near.rud", std::string(tools::kScriptHeadBytes - 9, ';') + "\nRud Data", true},
      {"far.rud", std::string(tools::kScriptHeadBytes, ';') + "\nRud Data\n", false},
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
  host::FolderFiles folders_;
};

TEST_F(BrowserTest, AFolderByNameWithoutRegardToCaseGoingRound) {
  EXPECT_EQ(host::FileToShow(dir_.path().string(), folders_), At("A.bmp"));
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
  // The refused file sorts first, so one step on from its place is A.bmp.
  browser.Start({At("0-broken.bmp")});
  EXPECT_EQ(browser.Step(1), At("A.bmp"));
  // No such file exists; its name falls between b.PIC and c.rud. Step(-1) reaches b.PIC, and the
  // next step counts from there, giving c.rud.
  browser.Start({At("bz.bmp")});
  EXPECT_EQ(browser.Step(-1), At("b.PIC"));
  EXPECT_EQ(browser.Step(1), At("c.rud"));
}

TEST_F(BrowserTest, SeveralFilesInTheirOrder) {
  host::Browser browser;
  // The given list is neither sorted nor filtered: notes.txt keeps its turn although it is not
  // showable.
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
  EXPECT_EQ(host::FileToShow(empty.path().string(), folders_), std::nullopt);
  host::Browser browser;
  browser.Start({empty / "notes.txt"});
  EXPECT_EQ(browser.Step(1), std::nullopt);
  EXPECT_EQ(browser.Step(0), empty / "notes.txt");
}

// A name code page 932 cannot spell is skipped as a file Dorvik cannot show
// is, even when it comes first; the user is told once for the folder.
TEST_F(BrowserTest, NamesCodePage932CannotSpellAreSkippedAndToldOnce) {
  WriteFile(dir_ / "!\xe2\x82\xac.bmp", "BM");  // the euro sign has no code
  WriteFile(dir_ / "z\xe2\x82\xac.bmp", "BM");
  testing::internal::CaptureStderr();
  EXPECT_EQ(host::FileToShow(dir_.path().string(), folders_), At("A.bmp"));
  host::Browser browser;
  browser.Start({At("c.rud")});
  EXPECT_EQ(browser.Step(1), At("A.bmp"));
  EXPECT_EQ(browser.Step(-1), At("c.rud"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "dorvik: " + dir_.path().string() +
                ": files whose names code page 932 cannot spell are skipped\n");
}

// Each key is answered from the listing made before, until the folder's
// modification time changes: a file changed in place keeps its place, a file
// added or removed is seen at the next key.
TEST_F(BrowserTest, TheListingIsKeptUntilTheFolderChanges) {
  namespace fs = std::filesystem;
  const fs::file_time_type hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(dir_.path(), hourAgo);
  host::Browser browser;
  browser.Start({At("A.bmp")});
  EXPECT_EQ(browser.Step(1), At("b.PIC"));
  WriteFile(dir_ / "c.rud", "no longer a script");
  fs::last_write_time(dir_.path(), hourAgo);
  EXPECT_EQ(browser.Step(1), At("c.rud"));
  WriteFile(dir_ / "d.bmp", "BM");  // the folder changes now
  EXPECT_EQ(browser.Step(-1), At("b.PIC"));
  EXPECT_EQ(browser.Step(1), At("d.bmp"));
  EXPECT_EQ(browser.Step(1), At("A.bmp"));
}

// A folder whose modification time is too recent (here: ahead of the clock)
// may change again without that time showing it: it is listed at every key.
TEST_F(BrowserTest, AFolderChangedTooRecentlyIsListedAtEveryKey) {
  namespace fs = std::filesystem;
  fs::last_write_time(dir_.path(), fs::file_time_type::clock::now() + std::chrono::hours(1));
  host::Browser browser;
  browser.Start({At("A.bmp")});
  EXPECT_EQ(browser.Step(1), At("b.PIC"));
  WriteFile(dir_ / "c.rud", "no longer a script");
  EXPECT_EQ(browser.Step(1), At("A.bmp"));
}

}  // namespace
