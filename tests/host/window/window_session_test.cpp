// A whole run with a real window on an X server of its own (Xvfb), driven the
// way a user would: a file dropped onto the window is shown, F1 opens the
// About box, and closing the window ends Dorvik.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/session.h"
#include "host/show_file.h"
#include "tests/platform/display/window/xvfb.h"
#include "tests/support/scratch_dir.h"
#include "tools/common/child_process.h"
#include "tests/support/x_leaks.h"

extern "C" const char* __lsan_default_suppressions() { return XSERVER_LEAK_SUPPRESSIONS; }

namespace {

using testsupport::ReadFile;

// Waits until the log holds text; false when the session ended first. A
// loaded machine may take long, so there is no deadline of its own here: the
// session's script bounds the wait.
bool AwaitLog(const std::string& path, const std::string& text, const std::atomic<bool>& ended) {
  for (;;) {
    bool last = ended;
    if (ReadFile(path).find(text) != std::string::npos) return true;
    if (last) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void PushKey(SDL_Keycode key) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
}

TEST(WindowSession, DropF1AndClosingTheWindow) {
  XServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";

  testsupport::ScratchDir scratch;
  std::string log = scratch / "events";
  std::string picture = DORVIK_SOURCE_DIR "/tests/fixtures/pictures/bm24-info.bmp";
  host::Options options;
  options.events = log;
  std::vector<host::Step> steps;
  std::string error;
  ASSERT_TRUE(host::ParseScript("attach\nwait 300000\n", &steps, &error)) << error;

  // The user: drops the file once the host has attached, presses F1, then
  // Escape in the About box, then closes the window.
  bool userDone = false;
  std::atomic<bool> ended = false;
  std::thread user([&] {
    if (!AwaitLog(log, "result attach 0", ended)) return;
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup(picture.c_str());
    SDL_PushEvent(&drop);
    if (!AwaitLog(log, "result show 0", ended)) return;
    PushKey(SDLK_F1);
    if (!AwaitLog(log, "dialog \"About Dorvik\"", ended)) return;
    PushKey(SDLK_ESCAPE);
    if (!AwaitLog(log, "result about 0", ended)) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    userDone = true;
  });
  int status = host::RunSession(options, steps);
  ended = true;
  user.join();

  EXPECT_TRUE(userDone);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(log),
            "result attach 0\n"
            "command 301 0\n"
            "result show 0\n"
            "dialog \"About Dorvik\"\n"
            "dialog-end \"About Dorvik\" 2\n"
            "result about 0\n"
            "exit 0\n");
}

// With a window, --record records from the moment FILE is shown until the
// user closes the window.
TEST(WindowSession, RecordingLastsUntilTheWindowIsClosed) {
  XServer server;
  ASSERT_TRUE(server.Running()) << "Xvfb did not start";

  testsupport::ScratchDir scratch;
  const std::filesystem::path& dir = scratch.path();
  host::Options options;
  options.events = (dir / "events").string();
  options.files = {DORVIK_SOURCE_DIR "/tests/fixtures/pictures/bm24-info.bmp"};
  options.record = (dir / "frames").string() + "/";

  // The user closes the window once the recording has begun (its list of
  // frames exists).
  std::atomic<bool> ended = false;
  std::thread user([&] {
    if (!AwaitLog(*options.events, "result show 0", ended)) return;
    while (!ended && !std::filesystem::exists(dir / "frames" / "frames.txt"))
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
  int status = host::RunShowFile(options);
  ended = true;
  user.join();

  EXPECT_EQ(status, 0);
  std::istringstream frames(ReadFile((dir / "frames" / "frames.txt").string()));
  std::string name;
  long ms = -1;
  ASSERT_TRUE(frames >> name >> ms) << "no frame was recorded";
  EXPECT_EQ(name, "frame-00001.png");
  EXPECT_GE(ms, 0);
  EXPECT_TRUE(std::filesystem::file_size(dir / "frames" / name) > 0);
}

}  // namespace
