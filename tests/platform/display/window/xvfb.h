// An X server of the test's own (Xvfb) for tests that open real windows; it
// sets DISPLAY for the process.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class XServer {
 public:
  // Xvfb picks a free display itself; a start that loses the race for one is
  // tried again.
  XServer() {
    for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) Start();
    if (!display_.empty()) {
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
    }
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Running() const { return !display_.empty(); }

 private:
  void Start() {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ < 0) {
      close(fds[0]);
      close(fds[1]);
      return;
    }
    if (pid_ == 0) {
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
    // Two servers starting at once may both name a display; the one that then
    // loses it ends at once.
    usleep(200000);
    if (n > 0 && waitpid(pid_, nullptr, WNOHANG) == 0) {
      display_ = ":" + std::string(number, n - (number[n - 1] == '\n'));
    } else {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }

  pid_t pid_ = -1;
  std::string display_;
};

// Allocations the X, SDL and D-Bus libraries keep until the process ends.
#define XSERVER_LEAK_SUPPRESSIONS "leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\n"
