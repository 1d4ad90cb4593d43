// The run's X server for window tests, as a ctest fixture:
//   dorvik-test-xserver start DIR        starts Xvfb, writes DIR/display and DIR/pid
//   dorvik-test-xserver stop DIR         stops it and waits until it has ended
//   dorvik-test-xserver run DIR CMD...   runs CMD with DISPLAY set to it
// The server never outlives the process that ran `start` (ctest): a keeper
// process started with it watches that process and ends the server when it
// ends, however the run ended (a cleanup that never ran, an interrupted or
// killed ctest), and the server ends with its keeper. `start` first stops a
// server that an earlier round of the same run left in DIR (ctest --repeat
// sets the fixture up at every round).
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tests/platform/display/window/xvfb.h"

namespace {

int PidFd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Waits until the process behind fd has ended, at most ms; true when it has.
bool AwaitEnd(int fd, int ms) {
  pollfd ended{fd, POLLIN, 0};
  int n;
  while ((n = poll(&ended, 1, ms)) < 0 && errno == EINTR) {
  }
  return n == 1;
}

// Asks the process behind fd to end, then makes it.
void EndProcess(int fd) {
  for (int signal : {SIGTERM, SIGKILL}) {
    syscall(SYS_pidfd_send_signal, fd, signal, nullptr, 0);
    if (AwaitEnd(fd, 10000)) return;
  }
}

// The keeper: starts the server, reports "PID DISPLAY" on report, then waits
// for the server or the watched process to end, and ends the server with it.
// Its standard streams are not ctest's, so that ctest does not wait for it.
int KeepServer(const std::filesystem::path& dir, pid_t watched, int report) {
  int null = open("/dev/null", O_RDWR);
  for (int stream = 0; stream < 3; ++stream) dup2(null, stream);
  close(null);
  int watchedFd = PidFd(watched);
  if (watchedFd < 0) return 1;
  xvfb::Server server = xvfb::Start(dir / "log");
  if (server.display.empty()) return 1;
  std::string line = std::to_string(server.pid) + " " + server.display + "\n";
  if (write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 1;
  close(report);
  int serverFd = PidFd(server.pid);
  pollfd ends[2] = {{watchedFd, POLLIN, 0}, {serverFd, POLLIN, 0}};
  while (poll(ends, 2, -1) < 0 && errno == EINTR) {
  }
  if (!(ends[1].revents & POLLIN)) EndProcess(serverFd);
  waitpid(server.pid, nullptr, 0);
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
  int fd = PidFd(pid);
  if (fd < 0) return 0;  // already gone
  std::string command;
  std::ifstream("/proc/" + std::to_string(pid) + "/comm") >> command;
  if (command == "Xvfb") EndProcess(fd);
  close(fd);
  return 0;
}

int StartServer(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  StopServer(dir);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return 1;
  pid_t parent = getppid();
  pid_t keeper = fork();
  if (keeper == 0) {
    close(report[0]);
    _exit(KeepServer(dir, parent, report[1]));
  }
  close(report[1]);
  std::string line;
  char buffer[64];
  for (ssize_t n; (n = read(report[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    line.append(buffer, static_cast<size_t>(n));
  }
  close(report[0]);
  pid_t pid = 0;
  std::string display;
  std::istringstream(line) >> pid >> display;
  if (keeper < 0 || display.empty()) {
    std::cerr << "Xvfb did not start (see " << (dir / "log").string() << ")\n";
    return 1;
  }
  std::ofstream(dir / "pid") << pid << '\n';
  std::ofstream(dir / "display") << display << '\n';
  std::cout << "Xvfb on " << display << '\n';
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
