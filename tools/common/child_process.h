// A command run as a child process (posix_spawn): its standard streams from
// and to files or descriptors, in a folder of its choosing, and its end
// awaited as an event (a pidfd), with or without a limit. A child still
// running when its object goes is killed and reaped.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace tools {

struct ChildIo {
  std::string in = "/dev/null";  // standard input read from this file
  std::string out = {};          // written to this file (made or emptied); empty: the parent's
  std::string err = {};          // the same for standard error
  int inFd = -1;                 // descriptors instead (a pipe's ends), when not -1
  int outFd = -1;
  std::string workDir = {};  // empty: the parent's
};

class ChildProcess {
 public:
  // argv[0] is looked up on PATH when it holds no slash.
  explicit ChildProcess(const std::vector<std::string>& argv, const ChildIo& io = {}) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    Redirect(actions, STDIN_FILENO, io.inFd, io.in, O_RDONLY);
    Redirect(actions, STDOUT_FILENO, io.outFd, io.out, O_WRONLY | O_CREAT | O_TRUNC);
    Redirect(actions, STDERR_FILENO, -1, io.err, O_WRONLY | O_CREAT | O_TRUNC);
    if (!io.workDir.empty()) posix_spawn_file_actions_addchdir_np(&actions, io.workDir.c_str());
    if (argv.empty() || posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() {
    if (Running()) {
      kill(pid_, SIGKILL);
      Reap();
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  bool Started() const { return pid_ > 0; }

  // Waits for the end: the exit status, 128 + the signal's number when a
  // signal ended it, -1 when it never started (exec failing gives 127).
  int Wait() {
    if (!Started()) return -1;
    if (!ended_) Reap();
    return Code();
  }
  // The same within `limit`; nothing when it is still running by then.
  std::optional<int> WaitFor(std::chrono::milliseconds limit) {
    if (!Started()) return -1;
    if (!ended_) {
      int fd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
      if (fd < 0) return std::nullopt;
      pollfd p{fd, POLLIN, 0};
      int ready = poll(&p, 1, static_cast<int>(limit.count()));
      close(fd);
      if (ready != 1) return std::nullopt;
      Reap();
    }
    return Code();
  }
  void Signal(int number) {
    if (Running()) kill(pid_, number);
  }
  // Once it ended: the signal that ended it, or 0.
  int EndingSignal() const { return ended_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }
  // Once it ended: its peak resident memory, in bytes.
  double PeakBytes() const { return static_cast<double>(usage_.ru_maxrss) * 1024; }

 private:
  static void Redirect(posix_spawn_file_actions_t& actions, int stream, int fd,
                       const std::string& path, int flags) {
    if (fd >= 0)
      posix_spawn_file_actions_adddup2(&actions, fd, stream);
    else if (!path.empty())
      posix_spawn_file_actions_addopen(&actions, stream, path.c_str(), flags, 0644);
  }
  bool Running() const { return Started() && !ended_; }
  void Reap() {
    while (wait4(pid_, &status_, 0, &usage_) < 0 && errno == EINTR) {
    }
    ended_ = true;
  }
  int Code() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_); }

  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
  rusage usage_{};
};

// Runs a command to its end: its exit code as ChildProcess::Wait gives it.
inline int RunChild(const std::vector<std::string>& argv, const ChildIo& io = {}) {
  return ChildProcess(argv, io).Wait();
}

}  // namespace tools
