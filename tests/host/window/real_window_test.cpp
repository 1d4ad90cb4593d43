// The `dorvik` command in a real window on an X server of the test's own,
// watched and driven through X as a user would: the window is the host
// window, frame included; it follows the user's resizes and tells in its
// title what is shown; keys scroll a large picture; --scale and Ctrl+Plus or
// Ctrl+Minus scale it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "host/host_program.h"
#include "tests/platform/display/window/xvfb.h"
#include "tests/support/scratch_dir.h"
#include "tools/common/child_process.h"
#include "tests/support/x_leaks.h"
#include "tests/support/x_user.h"
#include "win16/run.h"
// (this program's own leak suppressions are declared by the session test)

namespace {

using testsupport::ReadFile;
using testsupport::ScratchDir;
using testsupport::WriteFile;
using tools::ChildProcess;

// A 24-bit picture whose every pixel tells where it is: red and green are x
// and y modulo 256, blue holds their high bits.
void WritePositionPicture(const std::string& path, int width, int height) {
  int stride = (width * 3 + 3) & ~3;
  std::string file(54 + static_cast<size_t>(stride) * height, '\0');
  auto put = [&](size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
  };
  file[0] = 'B', file[1] = 'M';
  put(2, static_cast<uint32_t>(file.size()), 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, width, 4);
  put(22, height, 4);
  put(26, 1, 2);
  put(28, 24, 2);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      size_t at = 54 + static_cast<size_t>(height - 1 - y) * stride + x * 3;
      file[at] = static_cast<char>((x >> 8) | (y >> 8) << 4);
      file[at + 1] = static_cast<char>(y);
      file[at + 2] = static_cast<char>(x);
    }
  WriteFile(path, file);
}

struct PicturePoint {
  int x, y;
  bool operator==(const PicturePoint&) const = default;
};
PicturePoint PointOf(unsigned long rgb) {
  int high = rgb & 0xFF;
  return {static_cast<int>((rgb >> 16) & 0xFF) | (high & 0x0F) << 8,
          static_cast<int>((rgb >> 8) & 0xFF) | (high >> 4) << 8};
}

// The host window with a client area of width x height, as the host makes it.
struct HostGeometry {
  std::pair<int, int> size;  // of the whole window
  POINT client;              // where its client area begins
};
HostGeometry HostWindow(int width, int height) {
  run::Start(run::Settings{});
  host::HostProgram program;
  program.Start();
  HWND hwnd = program.OpenWindow("host", width, height);
  RECT r{};
  GetWindowRect(hwnd, &r);
  POINT client{0, 0};
  ClientToScreen(hwnd, &client);
  program.End();
  run::Finish();
  return {{r.right - r.left, r.bottom - r.top}, {client.x - r.left, client.y - r.top}};
}

class RealWindow : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Running()) << "Xvfb did not start";
    ASSERT_TRUE(user_.Connected());
  }

  // Starts dorvik with args and the event log in the scratch folder, and
  // waits for its window.
  void Start(std::vector<std::string> args) {
    args.insert(args.begin(), {DORVIK_BINARY_DIR "/dorvik", "--events", dir_ / "events"});
    dorvik_ = std::make_unique<ChildProcess>(args, tools::ChildIo{.err = dir_ / "stderr"});
    window_ = user_.AwaitWindowOf(dorvik_->pid());
    ASSERT_NE(window_, 0u) << ReadFile(dir_ / "stderr");
  }

  // Starts a script that ends only when the window is closed.
  void StartScript(const std::string& script, std::vector<std::string> args = {}) {
    WriteFile(dir_ / "script", script + "wait 2000000000\n");
    args.insert(args.end(), {"--script", dir_ / "script"});
    Start(args);
  }

  bool AwaitLog(const std::string& text) {
    return user_.WaitFor([&] { return ReadFile(dir_ / "events").find(text) != std::string::npos; });
  }
  bool AwaitSize(std::pair<int, int> size) {
    return user_.WaitFor([&] { return user_.Size(window_) == size; });
  }
  bool AwaitTitle(const std::string& title) {
    return user_.WaitFor([&] { return user_.Title(window_) == title; });
  }
  PicturePoint Shown(int x, int y) { return PointOf(user_.Pixel(window_, x, y)); }
  bool AwaitShown(int x, int y, PicturePoint point) {
    return user_.WaitFor([&] { return Shown(x, y) == point; });
  }

  // Closing the window ends Dorvik normally.
  void CloseAndExpectExit() {
    user_.Close(window_);
    EXPECT_EQ(dorvik_->WaitFor(std::chrono::seconds(30)).value_or(-1), 0)
        << ReadFile(dir_ / "stderr");
    EXPECT_NE(ReadFile(dir_ / "events").find("exit 0\n"), std::string::npos);
  }

  XServer server_;
  XUser user_;
  ScratchDir dir_;
  testsupport::ChildLeakSuppressions leaks_{dir_.path()};
  std::unique_ptr<ChildProcess> dorvik_;
  Window window_ = 0;
};

TEST_F(RealWindow, IsTheHostWindowAndFollowsTheUsersResize) {
  Start({DORVIK_SOURCE_DIR "/tests/fixtures/pictures/bm24-info.bmp"});
  std::pair<int, int> host = HostWindow(640, 480).size;
  EXPECT_TRUE(AwaitSize(host)) << user_.Size(window_).first << "x" << user_.Size(window_).second;
  EXPECT_TRUE(AwaitTitle("Dorvik- bm24-info.bmp")) << user_.Title(window_);

  // Larger than the first screen: the new part is host window, not dead space
  // (the screen window's grey where the small picture does not reach).
  user_.Resize(window_, 900, 700);
  EXPECT_TRUE(user_.WaitFor([&] { return user_.Pixel(window_, 880, 680) == 0xC0C0C0; }))
      << std::hex << user_.Pixel(window_, 880, 680);
  EXPECT_EQ(user_.Size(window_), std::make_pair(900, 700));
  CloseAndExpectExit();
}

TEST_F(RealWindow, TitleIsTheHostsCaptionUntilAFileIsShown) {
  StartScript("window Viewer 200 150\nattach Viewer\n");
  EXPECT_TRUE(AwaitTitle("Viewer")) << user_.Title(window_);
  EXPECT_TRUE(AwaitSize(HostWindow(200, 150).size));
  CloseAndExpectExit();
}

// Each screen pixel is a square of window pixels; Ctrl+Plus and Ctrl+Minus
// change their size, and the window's.
TEST_F(RealWindow, ScalesTheScreen) {
  Start({"--scale", "2", DORVIK_SOURCE_DIR "/tests/fixtures/pictures/bm24-info.bmp"});
  auto [width, height] = HostWindow(640, 480).size;
  EXPECT_TRUE(AwaitSize({2 * width, 2 * height}));
  user_.Focus(window_);
  user_.Key(XK_KP_Add, true);
  EXPECT_TRUE(AwaitSize({3 * width, 3 * height}));
  user_.Key(XK_minus, true);
  user_.Key(XK_minus, true);
  EXPECT_TRUE(AwaitSize({width, height}));
  user_.Key(XK_minus, true);
  user_.Key(XK_KP_Add, true);
  EXPECT_TRUE(AwaitSize({2 * width, 2 * height}));
  CloseAndExpectExit();
}

// Space shows the next file of the folder that Dorvik can show, by name
// without regard to case and going round, Backspace the one before, F5 the
// same one again; the title follows.
TEST_F(RealWindow, WalksThroughAFolder) {
  ScratchDir folder;
  WriteFile(folder / "a.bmp", ReadFile(DORVIK_SOURCE_DIR "/tests/fixtures/pictures/bm24-info.bmp"));
  WriteFile(folder / "B.pic", ReadFile(DORVIK_SOURCE_DIR "/tests/fixtures/pictures/c0-8.pic"));
  WriteFile(folder / "c.rud", "Rud Data\r\nNOL_SET a.bmp\r\n");
  WriteFile(folder / "notes.txt", "not a picture");
  WriteFile(folder / "b0.bmp", "not a bitmap either");
  Start({"--workdir", folder.path().string(), folder.path().string()});
  ASSERT_TRUE(AwaitTitle("Dorvik- a.bmp")) << user_.Title(window_);
  user_.Point(window_);
  const std::pair<KeySym, const char*> steps[] = {
      {XK_space, "B.pic"},     {XK_space, "c.rud"},     {XK_space, "a.bmp"},
      {XK_BackSpace, "c.rud"}, {XK_BackSpace, "B.pic"},
  };
  for (const auto& [key, name] : steps) {
    user_.Key(key);
    EXPECT_TRUE(AwaitTitle(std::string("Dorvik- ") + name)) << name << ": " << user_.Title(window_);
  }
  auto shows = [&] {
    std::string log = ReadFile(dir_ / "events");
    size_t n = 0;
    for (size_t at = 0; (at = log.find("result show 0", at)) != std::string::npos; ++at) ++n;
    return n;
  };
  size_t before = shows();
  user_.Key(XK_F5);
  EXPECT_TRUE(user_.WaitFor([&] { return shows() == before + 1; }));
  EXPECT_EQ(user_.Title(window_), "Dorvik- B.pic");
  EXPECT_EQ(ReadFile(dir_ / "events").find("messagebox"), std::string::npos);
  CloseAndExpectExit();
}

// Several FILEs are walked in their order.
TEST_F(RealWindow, WalksThroughSeveralFiles) {
  std::string pictures = DORVIK_SOURCE_DIR "/tests/fixtures/pictures/";
  Start({pictures + "bm8-info.bmp", pictures + "bm1-info.bmp"});
  ASSERT_TRUE(AwaitTitle("Dorvik- bm8-info.bmp")) << user_.Title(window_);
  user_.Point(window_);
  user_.Key(XK_space);
  EXPECT_TRUE(AwaitTitle("Dorvik- bm1-info.bmp")) << user_.Title(window_);
  user_.Key(XK_space);
  EXPECT_TRUE(AwaitTitle("Dorvik- bm8-info.bmp")) << user_.Title(window_);
  CloseAndExpectExit();
}

// The desktop entry's Exec line, run as a file manager runs it for two files
// opened together (%F: each file a word), browses both in that order.
TEST_F(RealWindow, DesktopEntryOpensSeveralFilesToBrowse) {
  std::string entry = ReadFile(DORVIK_SOURCE_DIR "/desktop/org.dorvik.Dorvik.desktop");
  size_t at = entry.find("\nExec=");
  ASSERT_NE(at, std::string::npos);
  std::istringstream exec(entry.substr(at + 6, entry.find('\n', at + 6) - at - 6));
  std::string pictures = DORVIK_SOURCE_DIR "/tests/fixtures/pictures/";
  std::vector<std::string> words;
  for (std::string word; exec >> word;) {
    if (word == "%F") {
      words.insert(words.end(), {pictures + "bm8-info.bmp", pictures + "bm1-info.bmp"});
    } else {
      words.push_back(word);
    }
  }
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0], "dorvik");  // the installed command, found on PATH; here the build's
  Start({words.begin() + 1, words.end()});
  ASSERT_TRUE(AwaitTitle("Dorvik- bm8-info.bmp")) << user_.Title(window_);
  user_.Point(window_);
  user_.Key(XK_space);
  EXPECT_TRUE(AwaitTitle("Dorvik- bm1-info.bmp")) << user_.Title(window_);
  CloseAndExpectExit();
}

// Keys reach the screen window once Dorvik has attached, and again when a
// message box has been answered: End and Home scroll across, Ctrl+End and
// Ctrl+Home up and down, Page Down and Page Up by pages.
class KeysInRealWindow : public RealWindow {
 protected:
  // Shows a picture larger than the window.
  void StartLarge() {
    WritePositionPicture(dir_ / "large.bmp", 1600, 1200);
    StartScript("window host 320 240\nattach\nshow " + (dir_ / "large.bmp") + "\n");
    ASSERT_TRUE(AwaitSize(host_.size));
    ASSERT_TRUE(AwaitTitle("Dorvik- large.bmp"));
  }

  // The window's middle shows the picture from its top-left corner first.
  void ExpectKeysScroll(const HostGeometry& host) {
    int x = host.size.first / 2, y = host.size.second / 2;
    PicturePoint start{x - host.client.x, y - host.client.y};
    ASSERT_TRUE(AwaitShown(x, y, start));
    user_.Key(XK_End);
    EXPECT_TRUE(user_.WaitFor([&] { return Shown(x, y).x > start.x + 500; }));
    EXPECT_EQ(Shown(x, y).y, start.y);
    user_.Key(XK_Home);
    EXPECT_TRUE(AwaitShown(x, y, start));
    user_.Key(XK_End, true);
    EXPECT_TRUE(user_.WaitFor([&] { return Shown(x, y).y > start.y + 500; }));
    EXPECT_EQ(Shown(x, y).x, start.x);
    user_.Key(XK_Home, true);
    EXPECT_TRUE(AwaitShown(x, y, start));
    user_.Key(XK_Next);
    EXPECT_TRUE(user_.WaitFor([&] { return Shown(x, y).y > start.y + 100; }));
    user_.Key(XK_Prior);
    EXPECT_TRUE(AwaitShown(x, y, start));
  }

  HostGeometry host_ = HostWindow(320, 240);
};

// The keyboard follows the mouse: the real window never hears that it has the
// focus, so only the host hands the focus on.
TEST_F(KeysInRealWindow, ScrollAfterAttachAndAfterTheAboutBox) {
  ASSERT_NO_FATAL_FAILURE(StartLarge());
  user_.Point(window_);
  ExpectKeysScroll(host_);
  user_.Key(XK_F1);
  ASSERT_TRUE(AwaitLog("dialog \"About Dorvik\""));
  user_.Key(XK_Escape);
  ASSERT_TRUE(AwaitLog("dialog-end"));
  ExpectKeysScroll(host_);
  CloseAndExpectExit();
}

// The box takes the keys while it is open; once answered, they scroll again
// though the real window's focus never changed. The box comes with the next
// file of the folder, which cannot be read.
TEST_F(KeysInRealWindow, ScrollAfterAMessageBox) {
  WritePositionPicture(dir_ / "large.bmp", 1600, 1200);
  WriteFile(dir_ / "m-broken.bmp", "BM and nothing else a bitmap needs");
  Start({dir_ / "large.bmp"});
  HostGeometry host = HostWindow(640, 480);
  ASSERT_TRUE(AwaitSize(host.size));
  ASSERT_TRUE(AwaitTitle("Dorvik- large.bmp"));
  user_.Point(window_);
  user_.Key(XK_space);
  ASSERT_TRUE(AwaitLog("messagebox owner=main"));
  user_.Key(XK_Return);
  ASSERT_TRUE(AwaitLog("answer 1"));
  ExpectKeysScroll(host);
  CloseAndExpectExit();
}

// Clicking into the window gives it the focus, and the host its own window.
TEST_F(KeysInRealWindow, ScrollWhenTheWindowGetsTheFocus) {
  ASSERT_NO_FATAL_FAILURE(StartLarge());
  user_.Focus(window_);
  ExpectKeysScroll(host_);
  CloseAndExpectExit();
}

// F11 shows the screen whole on the X screen, scaled by the largest whole
// step that fits and centred on black; a click lands on the picture pixel it
// is shown on; F11 again (or Alt+Enter) gives the window back its size.
TEST_F(KeysInRealWindow, FullScreenScalesCentresAndMapsTheMouse) {
  ASSERT_NO_FATAL_FAILURE(StartLarge());
  user_.Point(window_);
  auto [width, height] = host_.size;
  auto [screenWidth, screenHeight] = user_.ScreenSize();
  int scale = std::min(screenWidth / width, screenHeight / height);
  ASSERT_GE(scale, 1);
  int originX = (screenWidth - width * scale) / 2, originY = (screenHeight - height * scale) / 2;
  // The vertical scroll bar's track below its thumb, and the middle of the picture.
  POINT track{host_.client.x + 320 - 5, host_.client.y + 120};
  POINT middle{width / 2, height / 2};
  auto fullScreen = [&](POINT p) {
    return POINT{originX + p.x * scale + scale / 2, originY + p.y * scale + scale / 2};
  };
  PicturePoint start{middle.x - host_.client.x, middle.y - host_.client.y};
  ASSERT_TRUE(AwaitShown(middle.x, middle.y, start));
  user_.Click(window_, middle.x, middle.y);  // activates; the picture does not move
  user_.Click(window_, track.x, track.y);    // a page down
  ASSERT_TRUE(user_.WaitFor([&] { return Shown(middle.x, middle.y).y > start.y + 100; }));
  PicturePoint paged = Shown(middle.x, middle.y);
  int page = paged.y - start.y;

  user_.Key(XK_F11);
  ASSERT_TRUE(AwaitSize({screenWidth, screenHeight})) << user_.Size(window_).first;
  POINT shownMiddle = fullScreen(middle);
  EXPECT_TRUE(AwaitShown(shownMiddle.x, shownMiddle.y, paged));
  EXPECT_EQ(user_.Pixel(window_, 0, 0), 0u);
  EXPECT_EQ(user_.Pixel(window_, screenWidth - 1, screenHeight - 1), 0u);
  POINT shownTrack = fullScreen(track);
  user_.Click(window_, shownTrack.x, shownTrack.y);  // another page down
  EXPECT_TRUE(user_.WaitFor([&] {
    return Shown(shownMiddle.x, shownMiddle.y).y == paged.y + page;
  })) << page
      << " then " << Shown(shownMiddle.x, shownMiddle.y).y - paged.y;
  PicturePoint pagedTwice = Shown(shownMiddle.x, shownMiddle.y);

  user_.KeyWith(XK_Alt_L, XK_Return);
  EXPECT_TRUE(AwaitSize(host_.size)) << user_.Size(window_).first;
  EXPECT_TRUE(AwaitShown(middle.x, middle.y, pagedTwice));
  user_.Point(window_);  // the mouse was left outside the smaller window
  user_.Key(XK_F11);
  ASSERT_TRUE(AwaitSize({screenWidth, screenHeight}));
  user_.Key(XK_F11);
  EXPECT_TRUE(AwaitSize(host_.size));
  CloseAndExpectExit();
}

// Ctrl+S saves what the host window shows, as the snapshot of a headless run
// shows it, into the user's pictures folder.
TEST_F(RealWindow, CtrlSSavesTheHostWindowIntoThePicturesFolder) {
  std::string picture = DORVIK_SOURCE_DIR "/tests/fixtures/pictures/bm24-info.bmp";
  ChildProcess headless(
      {DORVIK_BINARY_DIR "/dorvik", "--headless", picture, "--snapshot", dir_ / "snapshot.png"},
      tools::ChildIo{.err = dir_ / "headless-stderr"});
  ASSERT_EQ(headless.Wait(), 0) << ReadFile(dir_ / "headless-stderr");
  run::RgbImage snapshot;
  ASSERT_TRUE(run::ReadPng(dir_ / "snapshot.png", &snapshot));

  std::filesystem::create_directories(dir_ / "config");
  std::filesystem::create_directories(dir_ / "pictures");
  WriteFile(dir_ / "config/user-dirs.dirs", "XDG_PICTURES_DIR=\"" + (dir_ / "pictures") + "\"\n");
  setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
  Start({picture});
  unsetenv("XDG_CONFIG_HOME");
  ASSERT_TRUE(AwaitTitle("Dorvik- bm24-info.bmp"));
  user_.Point(window_);
  user_.Key(XK_s, true);
  auto saved = [&] {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "pictures"))
      names.push_back(entry.path().string());
    return names;
  };
  run::RgbImage shot;
  EXPECT_TRUE(user_.WaitFor([&] {
    std::vector<std::string> names = saved();
    return names.size() == 1 && run::ReadPng(names[0], &shot) && shot.rgb == snapshot.rgb;
  }));
  EXPECT_EQ(shot.width, snapshot.width);
  ASSERT_EQ(saved().size(), 1u);
  std::string name = std::filesystem::path(saved()[0]).filename().string();
  EXPECT_NE(ReadFile(dir_ / "stderr").find("dorvik: saved a screenshot: " + saved()[0] + "\n"),
            std::string::npos)
      << ReadFile(dir_ / "stderr");
  EXPECT_TRUE(name.rfind("dorvik-20", 0) == 0 &&
              name.size() == std::string("dorvik-2027-01-02-211530.png").size())
      << name;
  CloseAndExpectExit();
}

// The window shows Dorvik's own icon, the one of its resources.
TEST_F(RealWindow, ShowsDorviksIcon) {
  run::Start(run::Settings{});
  HINSTANCE instance = run::LoadModule(&kDorvikResources);
  run::RgbaImage icon = run::IconImage(LoadIcon(instance, "ICON_1"));
  run::FreeModule(instance);
  run::Finish();
  ASSERT_GT(icon.width, 0);
  std::vector<unsigned long> expected{static_cast<unsigned long>(icon.width),
                                      static_cast<unsigned long>(icon.height)};
  for (size_t i = 0; i < icon.rgba.size(); i += 4)
    expected.push_back(static_cast<unsigned long>(icon.rgba[i + 3]) << 24 |
                       static_cast<unsigned long>(icon.rgba[i]) << 16 |
                       static_cast<unsigned long>(icon.rgba[i + 1]) << 8 | icon.rgba[i + 2]);

  Start({DORVIK_SOURCE_DIR "/tests/fixtures/pictures/bm24-info.bmp"});
  EXPECT_TRUE(user_.WaitFor([&] { return user_.Icon(window_) == expected; }))
      << user_.Icon(window_).size() << " values";
  CloseAndExpectExit();
}

}  // namespace
