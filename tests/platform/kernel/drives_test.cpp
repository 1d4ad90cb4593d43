#include <cstdlib>
#include <filesystem>
#include <string>

#include "kernel_fixture.h"
#include "windows.h"

using DrivesTest = KernelTest;

namespace {
std::string Cwd(int drive) {
  char buf[145];
  return _getdcwd(drive, buf, sizeof buf) ? buf : "(error)";
}

// The first bytes of the file at a DOS path, or "(none)".
std::string ReadText(const std::string& dos) {
  OFSTRUCT of;
  HFILE f = OpenFile(dos.c_str(), &of, OF_READ);
  if (f == HFILE_ERROR) return "(none)";
  char text[8] = {};
  _lread(f, text, sizeof text - 1);
  _lclose(f);
  return text;
}
}  // namespace

TEST_F(DrivesTest, CurrentDriveAndDirectoriesPerDrive) {
  Write("pics/sub/a.bmp", "a");
  Write("work/b.bmp", "b");
  Write("d/x/c.bmp", "c");
  run::Settings s = DefaultSettings();
  s.drives.push_back({'d', root_ + "/d"});
  StartRun(s);
  EXPECT_EQ(_getdrive(), 3);
  EXPECT_EQ(Cwd(0), "C:\\WORK");
  EXPECT_EQ(Cwd(4), "D:\\");

  EXPECT_EQ(_chdir("C:\\Pics\\SUB"), 0);
  EXPECT_EQ(Cwd(3), "C:\\PICS\\SUB");
  EXPECT_EQ(_chdir("D:\\X"), 0);  // another drive's directory; C stays current
  EXPECT_EQ(_getdrive(), 3);
  EXPECT_EQ(Cwd(4), "D:\\X");
  EXPECT_EQ(_chdir("nothing"), -1);
  EXPECT_EQ(_chdir("C:\\PICS\\SUB\\A.BMP"), -1);  // a file, not a directory

  OFSTRUCT of;
  HFILE f = OpenFile("..\\SUB\\A.BMP", &of, OF_READ);
  EXPECT_STREQ(of.szPathName, "C:\\PICS\\SUB\\A.BMP");
  _lclose(f);
  f = OpenFile("D:C.BMP", &of, OF_READ);  // relative to D's own directory
  EXPECT_NE(f, HFILE_ERROR);
  EXPECT_STREQ(of.szPathName, "D:\\X\\C.BMP");
  _lclose(f);

  EXPECT_EQ(_chdrive(5), -1);  // E is not mapped
  EXPECT_EQ(_getdrive(), 3);
  EXPECT_EQ(_chdrive(4), 0);
  EXPECT_EQ(_getdrive(), 4);
  EXPECT_EQ(Cwd(0), "D:\\X");
  EXPECT_EQ(_getdcwd(5, nullptr, 0), nullptr);
  char tiny[4];
  EXPECT_EQ(_getdcwd(0, tiny, sizeof tiny), nullptr);  // "D:\X" needs 5 bytes
}

TEST_F(DrivesTest, HostPathsAndFreeDrives) {
  std::filesystem::create_directories(root_ + "/Mixed/Case");
  StartRun();
  EXPECT_EQ(run::HostPathToDos(root_ + "/Mixed/Case"), "C:\\Mixed\\Case");
  EXPECT_EQ(run::HostPathToDos(root_), "C:\\");
  EXPECT_EQ(run::HostPathToDos("/"), std::nullopt);  // outside every drive
  std::string outside = std::filesystem::path(root_).parent_path().string();
  char letter = run::MapFreeDrive(outside);
  EXPECT_EQ(letter, 'D');
  std::string name = std::filesystem::path(root_).filename().string();
  EXPECT_EQ(run::HostPathToDos(root_ + "/work"), "C:\\work");  // the deepest drive wins
  EXPECT_EQ(_chdrive(4), 0);
  EXPECT_EQ(_chdir(name.c_str()), 0);
  OFSTRUCT of;
  HFILE f = OpenFile("mixed\\case\\new.txt", &of, OF_CREATE);
  ASSERT_NE(f, HFILE_ERROR);
  _lclose(f);
  EXPECT_TRUE(std::filesystem::exists(root_ + "/Mixed/Case/new.txt"));
}

TEST_F(DrivesTest, DriveCIsTheHostRootUnlessTheMapNamesIt) {
  run::Settings s = DefaultSettings();
  s.drives = {{'E', root_ + "/prog"}};
  StartRun(s);
  EXPECT_EQ(run::HostPathToDos("/usr/lib"), "C:\\usr\\lib");
  EXPECT_EQ(run::HostPathToDos(root_ + "/prog/x"), "E:\\x");
  char dir[145];
  GetWindowsDirectory(dir, sizeof dir);
  EXPECT_EQ(lstrcmpi(dir, run::HostPathToDos(root_ + "/windows")->c_str()), 0) << dir;
}

TEST_F(DrivesTest, StartDirectoryOutsideEveryDriveGetsADriveOfItsOwn) {
  run::Settings s = DefaultSettings();
  s.drives = {{'C', root_ + "/windows"}};
  s.workDir = root_ + "/work";
  StartRun(s);
  EXPECT_EQ(_getdrive(), 4);
  EXPECT_EQ(Cwd(0), "D:\\");
  char dir[145];
  EXPECT_EQ(GetWindowsDirectory(dir, sizeof dir), 3u);
  EXPECT_STREQ(dir, "C:\\");
  EXPECT_EQ(GetSystemDirectory(dir, sizeof dir), 9u);
  EXPECT_STREQ(dir, "C:\\SYSTEM");
  EXPECT_EQ(GetSystemDirectory(dir, 4), 10u);  // too small: the size needed
}

TEST_F(DrivesTest, DefaultWindowsDirectoryIsUnderTheUserConfiguration) {
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  std::string keep = saved ? saved : "";
  setenv("XDG_CONFIG_HOME", (root_ + "/xdg").c_str(), 1);
  run::Settings s = DefaultSettings();
  s.windowsDir.clear();
  s.systemDir.clear();
  StartRun(s);
  char dir[145];
  GetWindowsDirectory(dir, sizeof dir);
  EXPECT_STREQ(dir, "C:\\XDG\\DORVIK\\WINDOWS");
  if (saved)
    setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
  else
    unsetenv("XDG_CONFIG_HOME");
}

// A folder whose name differs only in case from a sibling's: a path the host
// named maps back to what it named, in any case; other paths take the exact
// name, else the first match in sorted order ("Pics" before "pics").
TEST_F(DrivesTest, PathsTheHostNamedMapBackToWhatItNamed) {
  for (const char* dir : {"Pics", "pics", "Docs", "docs"}) Write(std::string(dir) + "/a.txt", dir);
  StartRun();
  EXPECT_EQ(run::HostPathToDos(root_ + "/pics"), "C:\\pics");
  run::HostPathToDos(root_ + "/Docs");
  run::HostPathToDos(root_ + "/docs");  // two spellings of one DOS path: neither counts
  const struct {
    const char* dos;
    const char* text;
  } cases[] = {
      {"C:\\PICS\\A.TXT", "pics"}, {"C:\\Pics\\a.txt", "pics"}, {"C:\\pics\\A.TXT", "pics"},
      {"C:\\DOCS\\A.TXT", "Docs"}, {"C:\\docs\\A.TXT", "docs"}, {"C:\\Docs\\A.TXT", "Docs"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadText(c.dos), c.text) << c.dos;
  run::Finish();
  StartRun();  // a new run forgets what the last one named
  EXPECT_EQ(ReadText("C:\\PICS\\A.TXT"), "Pics");
}

// Case matches follow every change of a directory, whether they read it anew
// (one just changed) or look in the listing kept of one left alone for a while
// (the samples).
TEST_F(DrivesTest, CaseMatchesFollowTheDirectory) {
  StartRun();
  EXPECT_EQ(ReadText("C:\\WORK\\NOTE.TXT"), "(none)");
  Write("work/note.txt", "lower");
  EXPECT_EQ(ReadText("C:\\WORK\\NOTE.TXT"), "lower");
  Write("work/Note.txt", "mixed");  // sorts before "note.txt"
  EXPECT_EQ(ReadText("C:\\WORK\\NOTE.TXT"), "mixed");
  std::filesystem::remove(root_ + "/work/Note.txt");
  EXPECT_EQ(ReadText("C:\\WORK\\NOTE.TXT"), "lower");

  char letter = run::MapFreeDrive(DORVIK_SOURCE_DIR "/samples");
  ASSERT_NE(letter, 0);
  for (int twice = 0; twice < 2; ++twice)
    EXPECT_EQ(ReadText(std::string{letter} + ":\\DEMO.RUD"), "Dorvik ") << twice;
}
