// Host paths as Dorvik is given them: through the drive map, and through a
// drive of their own when too long for Dorvik's paths.
#include <gtest/gtest.h>

#include <string>

#include "host/dos_path.h"
#include "win16/run.h"

namespace {

class DosPaths : public testing::Test {
 protected:
  void SetUp() override {
    run::Settings settings;
    settings.drives = {{'C', "/"}, {'D', "/srv/pictures"}};
    settings.workDir = "/";
    run::Start(settings);
  }
  void TearDown() override { run::Finish(); }
};

TEST_F(DosPaths, FollowTheDriveMap) {
  struct {
    const char* host;
    const char* start;
    const char* dos;
  } const cases[] = {
      {"/tmp/a.bmp", "/", "C:\\tmp\\a.bmp"},
      {"pics/../b.pic", "/home/u", "C:\\home\\u\\b.pic"},
      {"/srv/pictures/room/x.bmp", "/", "D:\\room\\x.bmp"},  // the longest root
      {"x.bmp", "/srv/pictures", "D:\\x.bmp"},
      {"/tmp/\xE7\x94\xBB.bmp", "/", "C:\\tmp\\\x89\xE6.bmp"},  // 画 in code page 932
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    auto dos = host::DosPathOf(c.host, c.start);
    ASSERT_TRUE(dos);
    EXPECT_EQ(*dos, c.dos);
  }
  std::string problem;
  EXPECT_FALSE(host::DosPathOf("/tmp/\xF0\x9F\x98\x80.bmp", "/", &problem));  // no cp932 form
  EXPECT_EQ(problem, "\"/tmp/\xF0\x9F\x98\x80.bmp\" cannot be written in code page 932");
}

TEST_F(DosPaths, ADirectoryCodePage932CannotSpellGetsADriveOfItsOwn) {
  const std::string dir = "/tmp/\xF0\x9F\x98\x80";  // an emoji
  auto dos = host::DosPathOf(dir + "/a.bmp", "/");
  ASSERT_TRUE(dos);
  EXPECT_EQ(*dos, "E:\\a.bmp");
  EXPECT_EQ(*host::DosPathOf("a.bmp", dir + "/pics/.."), "E:\\a.bmp");  // the same drive
  EXPECT_FALSE(host::DosPathOf(dir + "/\xF0\x9F\x98\x80.bmp", "/"));    // nor the name
}

TEST_F(DosPaths, TooLongForDorvikGetADriveOfTheirOwn) {
  const std::string part(60, 'd');
  const std::string deepDir = "/tmp/" + part + "/" + part + "/" + part;  // over 144 bytes
  auto first = host::DosPathOf(deepDir + "/pic.bmp", "/");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, "E:\\pic.bmp");  // the first free letter
  auto again = host::DosPathOf(deepDir + "/other.bmp", "/");
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, "E:\\other.bmp");  // the same drive, no second one

  // A directory part just over 127 bytes, the whole path under 144.
  const std::string dir127 = "/tmp/" + std::string(125, 'e');
  auto cut = host::DosPathOf(dir127 + "/a.bmp", "/");
  ASSERT_TRUE(cut);
  EXPECT_EQ(*cut, "F:\\a.bmp");
  auto fits = host::DosPathOf("/tmp/" + std::string(100, 'f') + "/a.bmp", "/");
  ASSERT_TRUE(fits);
  EXPECT_EQ(*fits, "C:\\tmp\\" + std::string(100, 'f') + "\\a.bmp");
  // Both parts within 127 bytes, the whole path of 138: longer than OpenFile keeps.
  const std::string name = std::string(26, 'n') + ".bmp";
  auto whole = host::DosPathOf("/tmp/" + std::string(100, 'g') + "/" + name, "/");
  ASSERT_TRUE(whole);
  EXPECT_EQ(*whole, "G:\\" + name);
  const std::string longest = "/tmp/" + std::string(100, 'h') + "/" + std::string(15, 'n') + ".bmp";
  EXPECT_EQ(127u, host::DosPathOf(longest, "/")->size());  // kept as it is
}

}  // namespace
