// X servers (Xvfb) for tests that open real windows. Under ctest the window
// tests share the run's server (the `xserver` fixture of tests/xserver names
// its display in the file that DORVIK_XSERVER points to); a test program run
// by hand starts a server of its own. Either way XServer sets DISPLAY.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace xvfb {

// True when a client can connect to the local socket of display ":N".
inline bool Accepts(const std::string& display) {
  if (display.size() < 2 || display[0] != ':') return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%s",
                display.c_str() + 1);
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

struct Server {
  pid_t pid = -1;
  std::string display;  // ":N"; empty when the server did not start
};

// Starts Xvfb on a free display of its choosing, in a session of its own with
// its output in logPath. The server ends when the thread that started it
// does (the parent-death signal), so that no test leaves one behind. Xvfb writes the display's
// number and then a line feed to the pipe once it accepts clients; the whole line is read before
// the pipe is closed (a server whose second write fails exits). With -noreset
// the server does not reset when its last client leaves: during a reset it
// refuses the next client's connection.
inline Server Start(const std::string& logPath) {
  Server server;
  int fds[2];
  if (pipe(fds) != 0) return server;
  pid_t parent = getpid();
  server.pid = fork();
  if (server.pid == 0) {
    if (prctl(PR_SET_PDEATHSIG, SIGTERM) != 0 || getppid() != parent) _exit(127);
    setsid();
    int null = open("/dev/null", O_RDONLY);
    int log = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (null < 0 || log < 0 || dup2(null, 0) < 0 || dup2(log, 1) < 0 || dup2(log, 2) < 0 ||
        dup2(fds[1], 3) < 0)
      _exit(127);
    close_range(4, ~0U, 0);
    execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
           "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  for (char c; server.pid > 0;) {
    ssize_t n = read(fds[0], &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (server.pid > 0 && !number.empty() && Accepts(":" + number)) {
    server.display = ":" + number;
  } else if (server.pid > 0) {
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
  }
  return server;
}

}  // namespace xvfb

class XServer {
 public:
  XServer() {
    if (const char* shared = std::getenv("DORVIK_XSERVER")) {
      std::ifstream(shared) >> display_;
      if (!xvfb::Accepts(display_)) display_.clear();
    } else {
      own_ = xvfb::Start("/dev/null");
      display_ = own_.display;
    }
    if (!display_.empty()) {
      setenv("DISPLAY", display_.c_str(), 1);
      setenv("SDL_VIDEODRIVER", "x11", 1);
    }
  }
  ~XServer() {
    if (own_.pid > 0) {
      kill(own_.pid, SIGTERM);
      waitpid(own_.pid, nullptr, 0);
    }
  }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool Running() const { return !display_.empty(); }

 private:
  xvfb::Server own_;
  std::string display_;
};
