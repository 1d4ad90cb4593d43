// The run's X server for window tests, as a ctest fixture:
//   dorvik-test-xserver start DIR        starts Xvfb, writes DIR/display and DIR/pid
//   dorvik-test-xserver stop DIR         stops it and waits until it has ended
//   dorvik-test-xserver run DIR CMD...   runs CMD with DISPLAY set to it
#include <poll.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "tests/platform/display/window/xvfb.h"

namespace {

int StartServer(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  std::filesystem::remove(dir / "display");
  xvfb::Server server = xvfb::Start(dir / "log");
  if (server.display.empty()) {
    std::cerr << "Xvfb did not start (see " << (dir / "log").string() << ")\n";
    return 1;
  }
  std::ofstream(dir / "pid") << server.pid << '\n';
  std::ofstream(dir / "display") << server.display << '\n';
  std::cout << "Xvfb on " << server.display << '\n';
  return 0;
}

// The server is no child of this process: it is watched through a pidfd, and
// signalled only while it is still the Xvfb that was started.
int StopServer(const std::filesystem::path& dir) {
  pid_t pid = 0;
  std::ifstream(dir / "pid") >> pid;
  std::filesystem::remove(dir / "display");
  std::filesystem::remove(dir / "pid");
  if (pid <= 0) return 0;
  int fd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (fd < 0) return 0;  // already gone
  std::string command;
  std::ifstream("/proc/" + std::to_string(pid) + "/comm") >> command;
  if (command == "Xvfb") {
    for (int signal : {SIGTERM, SIGKILL}) {
      syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0);
      pollfd ended{fd, POLLIN, 0};
      if (poll(&ended, 1, 10000) == 1) break;
    }
  }
  close(fd);
  return 0;
}

int RunWithServer(const std::filesystem::path& dir, char** command) {
  std::string display;
  std::ifstream(dir / "display") >> display;
  if (!xvfb::Accepts(display)) {
    std::cerr << "no X server in " << dir.string() << '\n';
    return 1;
  }
  setenv("DISPLAY", display.c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  execvp(command[0], command);
  std::cerr << command[0] << ": " << std::strerror(errno) << '\n';
  return 127;
}

}  // namespace

int main(int argc, char** argv) {
  std::string action = argc >= 3 ? argv[1] : "";
  if (action == "start" && argc == 3) return StartServer(argv[2]);
  if (action == "stop" && argc == 3) return StopServer(argv[2]);
  if (action == "run" && argc >= 4) return RunWithServer(argv[2], argv + 3);
  std::cerr << "usage: dorvik-test-xserver start|stop DIR | run DIR COMMAND...\n";
  return 2;
}
