/*
 * Checks how INI files are read: single values, key lists, defaults, cutting to the buffer, and
 * numbers. The fixture writes its file into the windows directory before it starts the run; a
 * table of cases then compares the whole result, zeros included. A second test covers where a file
 * is looked for, with a bare name or with a path.
 */
#include <cstring>
#include <string>

#include "kernel_fixture.h"
#include "windows.h"

namespace {

// XP stands in a comment, without an equals sign, and in a second copy of the section; none of
// these may count as a value. The blanks around names and values must be trimmed, so "[ kel
// defview ]" is the section that "Kel DefView" finds.
const char kIni[] =
    "; settings\r\n"
    "[Kel Directory]\r\n"
    "Path = c:\\dorvik \r\n"
    "second=2\r\n"
    "[ kel defview ]\r\n"
    "  XS = 100  \r\n"
    "YS=\r\n"
    "; XP=5\r\n"
    "XP\r\n"
    "[Empty]\r\n"
    "[Kel DefView]\r\n"
    "XP=7\r\n";

struct Case {
  const char* section;
  const char* key;
  const char* defaultText;
  int size;
  // Built with an explicit length, because a plain literal would end at its first zero.
  std::string expected;  // the whole result, zeros included
  int length;
};

class ProfileTest : public KernelTest {
 protected:
  void SetUp() override {
    // The base class makes root_, which Write needs.
    KernelTest::SetUp();
    Write("windows/dorvik.ini", kIni);
    StartRun();
  }
};

}  // namespace

TEST_F(ProfileTest, ValuesKeyListsDefaultsAndTruncation) {
  // A key list ends with an extra zero that the result does not count: "Path" and "second" with a
  // zero each give 5 + 7 = 12. With a size of 6 only "Path" and two zeros fit, and the result is
  // 4. A default loses its trailing blanks but keeps the leading one.
  const Case cases[] = {
      {"KEL DEFVIEW", "xs", "d", 145, std::string("100\0", 4), 3},
      {"Kel DefView", "YS", "d", 145, std::string("\0", 1), 0},
      {"Kel DefView", "XP", "dflt", 145, std::string("dflt\0", 5),
       4},  // commented, bare, later copy
      {"Missing", "XS", "dflt", 145, std::string("dflt\0", 5), 4},
      {"Kel DefView", "XS", nullptr, 3, std::string("10\0", 3), 2},
      {"Missing", "XS", "default", 4, std::string("def\0", 4), 3},
      {"Missing", "XS", " dflt  ", 145, std::string(" dflt\0", 6), 5},
      {"kel directory", "path", "", 145, std::string("c:\\dorvik\0", 10), 9},
      {"kel directory", nullptr, "NO", 145, std::string("Path\0second\0\0", 13), 12},
      {"kel directory", nullptr, "NO", 6, std::string("Path\0\0", 6), 4},
      {"Empty", nullptr, "NO", 145, std::string("\0", 1), 0},
      {"Missing", nullptr, "NO", 145, std::string("NO\0", 3), 2},
  };
  for (const Case& c : cases) {
    char buf[145];
    // The filler makes a missing zero show up as a difference.
    std::memset(buf, '#', sizeof buf);
    int n = GetPrivateProfileString(c.section, c.key, c.defaultText, buf, c.size, "DORVIK.INI");
    EXPECT_EQ(n, c.length) << c.section << "/" << (c.key ? c.key : "(keys)");
    EXPECT_EQ(std::string(buf, c.expected.size()), c.expected)
        << c.section << "/" << (c.key ? c.key : "(keys)");
  }
}

TEST_F(ProfileTest, FilesByBareNameOrPathAndNumbers) {
  Write("work/local.ini", "[A]\nk=local\nn=42x\nm=-3\nt=abc\n");
  char buf[32];
  GetPrivateProfileString("A", "k", "none", buf, sizeof buf, "local.ini");  // not in WINDOWS
  EXPECT_STREQ(buf, "none");
  GetPrivateProfileString("A", "k", "none", buf, sizeof buf, "C:\\WORK\\LOCAL.INI");
  EXPECT_STREQ(buf, "local");
  GetPrivateProfileString("A", "k", "none", buf, sizeof buf, ".\\local.ini");
  EXPECT_STREQ(buf, "local");
  // Reading stops at the first character that is no digit, so "42x" gives 42.
  EXPECT_EQ(GetPrivateProfileInt("a", "N", 5, "C:\\WORK\\LOCAL.INI"), 42);
  EXPECT_EQ(GetPrivateProfileInt("a", "m", 5, "C:\\WORK\\LOCAL.INI"), UINT(-3));
  // A key whose value is no number gives 0; the default is for a missing key, as in the next
  // check.
  EXPECT_EQ(GetPrivateProfileInt("a", "t", 5, "C:\\WORK\\LOCAL.INI"), 0);
  EXPECT_EQ(GetPrivateProfileInt("a", "none", 5, "C:\\WORK\\LOCAL.INI"), 5);
  Write("windows/win.ini", "[windows]\nBeep=yes\n");
  GetProfileString("Windows", "beep", "", buf, sizeof buf);
  EXPECT_STREQ(buf, "yes");
}
