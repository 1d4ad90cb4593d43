// A whole run with a real window on an X server of its own (Xvfb), driven the
// way a user would: a file dropped onto the window is shown, F1 opens the
// About box, and closing the window ends Dorvik.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/session.h"

// SDL loads the X libraries and unloads them when its video ends; what they
// keep cannot be told from leaks of ours then, so this program checks no leaks
// (the platform's own object counts still do).
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Waits (at most 20 s) until the log holds text.
bool AwaitLog(const std::string& path, const std::string& text) {
  for (int i = 0; i < 2000; ++i) {
    if (ReadAll(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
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
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  pid_t server = fork();
  if (server == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  char number[16] = {};
  ssize_t n = read(fds[0], number, sizeof number - 1);
  close(fds[0]);
  ASSERT_GT(n, 0) << "Xvfb did not start";
  setenv("DISPLAY", (":" + std::string(number, n - (number[n - 1] == '\n'))).c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);

  std::string log = (std::filesystem::temp_directory_path() /
                     ("dorvik-window-" + std::to_string(getpid()) + ".events"))
                        .string();
  std::string picture = DORVIK_SOURCE_DIR "/tests/fixtures/pictures/bm24-info.bmp";
  host::Options options;
  options.events = log;
  std::vector<host::Step> steps;
  std::string error;
  ASSERT_TRUE(host::ParseScript("attach\nwait 60000\n", &steps, &error)) << error;

  // The user: drops the file once the host has attached, presses F1, then
  // Escape in the About box, then closes the window.
  bool userDone = false;
  std::thread user([&] {
    if (!AwaitLog(log, "result attach 0")) return;
    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup(picture.c_str());
    SDL_PushEvent(&drop);
    if (!AwaitLog(log, "result show 0")) return;
    PushKey(SDLK_F1);
    if (!AwaitLog(log, "dialog \"About Dorvik\"")) return;
    PushKey(SDLK_ESCAPE);
    if (!AwaitLog(log, "result about 0")) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    userDone = true;
  });
  int status = host::RunSession(options, steps);
  user.join();
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);

  EXPECT_TRUE(userDone);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadAll(log),
            "result attach 0\n"
            "command 301 0\n"
            "result show 0\n"
            "dialog \"About Dorvik\"\n"
            "dialog-end \"About Dorvik\" 2\n"
            "result about 0\n"
            "exit 0\n");
  std::filesystem::remove(log);
}

}  // namespace
