/*
 * Runs the Win16 file calls against a real directory tree on the host. Tests put files under
 * root_, which the program sees as drive C with C:\WORK as its current directory, and then open
 * them by DOS paths. Results are checked three ways: by return values, by the OFSTRUCT that
 * OpenFile fills in, and by looking at the host's files. Live("file") tells how many file handles
 * are still open.
 */
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "kernel_fixture.h"
#include "windows.h"

using FilesTest = KernelTest;

TEST_F(FilesTest, PathsOpenWithoutRegardToCase) {
  Write("some/dir/file.bmp", "BMdata");
  StartRun();
  OFSTRUCT of;
  HFILE f = OpenFile("C:\\SOME\\Dir\\FILE.BMP", &of, OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  // The path comes back in upper case, neither as asked for nor as the host spells it.
  EXPECT_STREQ(of.szPathName, "C:\\SOME\\DIR\\FILE.BMP");
  char buf[16] = {};
  EXPECT_EQ(_lread(f, buf, sizeof buf), 6u);
  EXPECT_STREQ(buf, "BMdata");
  EXPECT_EQ(_lclose(f), 0);
  EXPECT_EQ(_lclose(f), HFILE_ERROR);
  EXPECT_EQ(_lread(f, buf, 1), UINT(HFILE_ERROR));
}

TEST_F(FilesTest, DoubleByteNamesKeepTrailBytesThatLookLikeBackslashes) {
  // 表 is 0x95 0x5C in code page 932.
  Write("\xe8\xa1\xa8/\xe7\x94\xbb.txt", "x");
  StartRun();
  OFSTRUCT of;
  // Splitting at each 0x5C byte would cut the first name in two and look for a directory called by
  // the lone byte 0x95.
  HFILE f = OpenFile("C:\\\x95\x5c\\\x89\xe6.TXT", &of, OF_READ);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, "C:\\\x95\x5c\\\x89\xe6.TXT");
  _lclose(f);
}

TEST_F(FilesTest, BareNamesFollowTheSearchOrder) {
  const char* dirs[] = {"work", "windows", "windows/system", "prog", "path1"};
  const char* dos[] = {"C:\\WORK\\", "C:\\WINDOWS\\", "C:\\WINDOWS\\SYSTEM\\", "C:\\PROG\\",
                       "C:\\PATH1\\"};
  // Every directory gets the file, with its own name as content. Each round must find the first
  // one left and then deletes it, so round 0 finds C:\WORK and round 4 C:\PATH1, past C:\NONE,
  // which has no such file.
  for (const char* d : dirs) Write(std::string(d) + "/found.ini", d);
  setenv("DORVIK_PATH", "C:\\NONE;C:\\PATH1", 1);
  StartRun();
  for (int i = 0; i < 5; ++i) {
    OFSTRUCT of;
    EXPECT_NE(OpenFile("Found.Ini", &of, OF_EXIST), HFILE_ERROR) << dirs[i];
    EXPECT_EQ(std::string(of.szPathName), std::string(dos[i]) + "FOUND.INI");
    HFILE f = OpenFile("found.ini", &of, OF_READ);
    char buf[32] = {};
    _lread(f, buf, sizeof buf - 1);
    EXPECT_STREQ(buf, dirs[i]);
    _lclose(f);
    std::filesystem::remove(root_ + "/" + dirs[i] + "/found.ini");
  }
  unsetenv("DORVIK_PATH");
  OFSTRUCT of;
  EXPECT_EQ(OpenFile("found.ini", &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 2);
  // The OF_EXIST results were not closed by the test, so this also shows that OF_EXIST leaves no
  // handle open.
  EXPECT_EQ(Live("file"), 0);
}

TEST_F(FilesTest, PathsThatLeaveTheirDriveAreRefused) {
  Write("work/in.txt", "x");
  StartRun();
  // The current directory is C:\WORK, so "..\..\x" climbs one level above the root. The last path
  // would name an existing file if ".." at the root were ignored, yet it is refused too.
  for (const char* path : {"C:\\..\\x", "..\\..\\x", "C:\\WORK\\..\\..\\x", "\\..\\WORK\\in.txt"}) {
    OFSTRUCT of;
    EXPECT_EQ(OpenFile(path, &of, OF_READ), HFILE_ERROR) << path;
    EXPECT_NE(of.nErrCode, 0) << path;
    EXPECT_EQ(OpenFile(path, &of, OF_CREATE), HFILE_ERROR) << path;
  }
  EXPECT_EQ(_chdir("..\\.."), -1);
  OFSTRUCT of;
  HFILE f = OpenFile("C:\\WORK\\..\\WORK\\.\\in.txt", &of, OF_READ);
  EXPECT_NE(f, HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, "C:\\WORK\\IN.TXT");
  _lclose(f);
  // The host directory above root_ is where an OF_CREATE that escaped would have left its file.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(root_).parent_path() / "x"));
}

TEST_F(FilesTest, StylesCreateWriteAppendReadAndDelete) {
  StartRun();
  OFSTRUCT of;
  HFILE f = OpenFile("new.dat", &of, OF_CREATE);
  ASSERT_NE(f, HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, "C:\\WORK\\NEW.DAT");
  EXPECT_EQ(Live("file"), 1);
  EXPECT_EQ(_lwrite(f, "hello", 5), 5u);
  EXPECT_EQ(_lwrite(f, "", 0), 0u);
  EXPECT_EQ(_llseek(f, 0, FILE_END), 5);
  EXPECT_EQ(_llseek(f, 1, FILE_BEGIN), 1);
  EXPECT_EQ(_llseek(f, 2, FILE_CURRENT), 3);
  // From position 3 this would lead to -7, before the start of the file.
  EXPECT_EQ(_llseek(f, -10, FILE_CURRENT), -1);
  _lclose(f);
  EXPECT_EQ(Live("file"), 0);

  f = OpenFile("C:\\WORK\\NEW.DAT", &of, OF_WRITE);  // no truncation
  _llseek(f, 0, FILE_END);
  _lwrite(f, "!", 1);
  char buf[8] = {};
  EXPECT_EQ(_lread(f, buf, 1), UINT(HFILE_ERROR));  // write-only
  _lclose(f);
  EXPECT_EQ(Read("work/new.dat"), "hello!");

  f = OpenFile("new.dat", &of, OF_READWRITE);
  EXPECT_EQ(_lread(f, buf, 2), 2u);
  // Reading and writing share one position: after 2 bytes are read, the "L" replaces the third.
  _lwrite(f, "L", 1);
  _lclose(f);
  EXPECT_EQ(Read("work/new.dat"), "heLlo!");

  f = OpenFile("new.dat", &of, OF_READ);
  EXPECT_EQ(_lwrite(f, "x", 1), UINT(HFILE_ERROR));  // read-only
  EXPECT_EQ(_lread(f, buf, sizeof buf), 6u);
  EXPECT_EQ(_lread(f, buf, sizeof buf), 0u);  // at the end
  _lclose(f);

  EXPECT_NE(OpenFile("NEW.DAT", &of, OF_DELETE), HFILE_ERROR);
  EXPECT_FALSE(std::filesystem::exists(root_ + "/work/new.dat"));
  EXPECT_EQ(OpenFile("NEW.DAT", &of, OF_DELETE), HFILE_ERROR);
  EXPECT_EQ(OpenFile("C:\\WORK", &of, OF_READ), HFILE_ERROR);  // a directory
}

TEST_F(FilesTest, ParseAndReopenUseThePathMember) {
  Write("work/again.txt", "again");
  StartRun();
  OFSTRUCT of;
  // OF_PARSE only fills in the full path and opens nothing, so 0 is not a handle to close.
  EXPECT_EQ(OpenFile("sub\\..\\none.txt", &of, OF_PARSE), 0);
  EXPECT_STREQ(of.szPathName, "C:\\WORK\\NONE.TXT");
  EXPECT_FALSE(std::filesystem::exists(root_ + "/work/none.txt"));
  HFILE f = OpenFile("again.txt", &of, OF_READ);
  _lclose(f);
  EXPECT_EQ(_chdir("C:\\"), 0);  // the path member still names the file
  // With the current directory now C:\, the file is found only because OF_REOPEN takes the full
  // path from the structure.
  f = OpenFile(nullptr, &of, OF_READ | OF_REOPEN);
  ASSERT_NE(f, HFILE_ERROR);
  char buf[8] = {};
  EXPECT_EQ(_lread(f, buf, 5), 5u);
  EXPECT_STREQ(buf, "again");
  _lclose(f);
  std::string deep(200, 'a');
  EXPECT_EQ(OpenFile(deep.c_str(), &of, OF_CREATE), HFILE_ERROR);  // too long for szPathName
  EXPECT_EQ(of.nErrCode, 3);
}

TEST_F(FilesTest, LowLevelCallsAndFaults) {
  StartRun();
  HFILE f = _lcreat("made.txt", 0);
  ASSERT_NE(f, HFILE_ERROR);
  _lwrite(f, "abc", 3);
  _lclose(f);
  f = _lopen("C:\\work\\MADE.TXT", READ);
  char buf[4] = {};
  EXPECT_EQ(_lread(f, buf, 3), 3u);
  EXPECT_STREQ(buf, "abc");
  _lclose(f);
  EXPECT_EQ(_lopen("missing.txt", READ), HFILE_ERROR);

  testing_controls::FailCall(testing_controls::Fault::OpenFile);
  OFSTRUCT of;
  EXPECT_EQ(OpenFile("made.txt", &of, OF_READ), HFILE_ERROR);
  EXPECT_NE(of.nErrCode, 0);
  // The fault hits one call only: the same file, which was there all along, is found again.
  EXPECT_NE(OpenFile("made.txt", &of, OF_EXIST), HFILE_ERROR);
}
