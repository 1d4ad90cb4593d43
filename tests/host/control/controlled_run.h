// `dorvik --control` driven as a host would drive it: a real child process,
// each command sent only once the answer of the one before has been read, on
// standard input and output or on a Unix socket.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"
#include "tools/common/child_process.h"
#include "tests/support/x_leaks.h"

namespace controltest {

namespace fs = std::filesystem;

inline const char* const kDorvik = DORVIK_BINARY_DIR "/dorvik";
inline const char* const kPicture = DORVIK_SOURCE_DIR "/tests/fixtures/pictures/bm24-info.bmp";
// A wait for an answer that is longer than this is a hang: the test says so.
constexpr int kPatienceMs = 60000;

using testsupport::ReadFile;
using testsupport::ScratchDir;

// `dorvik --control` in a child process, and the host's end of its channel.
class ControlledRun {
 public:
  // With socket empty the channel is the child's standard input and output;
  // otherwise the run serves that socket and this host connects to it once
  // it is served (or only waits for that, without `connect`, and connects
  // later with Connect); the run's standard output then goes to a file
  // (Output).
  ControlledRun(const ScratchDir& dir, std::vector<std::string> options, const std::string& socket,
                bool connect = true)
      : leaks_(dir.path()), socket_(socket) {
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    int watch = -1;
    if (!socket.empty()) {
      watch = inotify_init1(IN_CLOEXEC);
      inotify_add_watch(watch, fs::path(socket).parent_path().c_str(), IN_MOVED_TO);
    }
    std::string stderrPath = (dir.path() / "stderr").string();
    std::string stdoutPath = (dir.path() / "stdout").string();
    stderr_ = stderrPath;
    stdout_ = stdoutPath;
    std::vector<std::string> args = {kDorvik, "--control", socket.empty() ? "-" : socket};
    args.insert(args.end(), options.begin(), options.end());
    child_.emplace(args, tools::ChildIo{.out = socket.empty() ? "" : stdoutPath,
                                        .err = stderrPath,
                                        .inFd = in[0],
                                        .outFd = socket.empty() ? out[1] : -1});
    close(in[0]);
    close(out[1]);
    if (socket.empty()) {
      to_ = in[1];
      from_ = out[0];
      return;
    }
    close(in[1]);
    close(out[0]);
    served_ = AwaitServed(watch, fs::path(socket).filename().string());
    if (served_ && connect) Connect();
    close(watch);
  }
  ~ControlledRun() {
    if (to_ >= 0) close(to_);
    if (from_ >= 0 && from_ != to_) close(from_);
  }

  bool Connected() const { return child_ && child_->Started() && from_ >= 0; }
  // Connects to the run's socket as its host.
  void Connect() {
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socket_.c_str(), sizeof address.sun_path - 1);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      close(fd);
      return;
    }
    to_ = from_ = fd;
  }
  // The run's socket is in place and accepts connections.
  bool Served() const { return served_; }

  void Send(const std::string& line) {
    std::string data = line + "\n";
    ASSERT_EQ(write(to_, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  }

  // The lines up to and including the next answer (`ok N`, `error N ...`),
  // or up to the end of the output.
  std::vector<std::string> Answer() {
    std::vector<std::string> lines;
    for (std::string line; ReadLine(&line);) {
      lines.push_back(line);
      if (line.rfind("ok ", 0) == 0 || line.rfind("error ", 0) == 0) break;
    }
    return lines;
  }
  std::vector<std::string> Command(const std::string& line) {
    Send(line);
    return Answer();
  }
  // The lines up to and including last: events that come between answers
  // (of the user's doing, with a window).
  std::vector<std::string> Until(const std::string& last) {
    std::vector<std::string> lines;
    for (std::string line; ReadLine(&line);) {
      lines.push_back(line);
      if (line == last) break;
    }
    return lines;
  }
  pid_t pid() const { return child_ ? child_->pid() : -1; }

  // The host ends its input: what follows, and the exit status.
  std::vector<std::string> End(int* status) {
    if (from_ == to_)
      shutdown(to_, SHUT_WR);
    else
      close(to_), to_ = -1;
    std::vector<std::string> rest;
    for (std::string line; ReadLine(&line);) rest.push_back(line);
    *status = Wait();
    return rest;
  }

  // Sends the run a signal: its exit status, 128 + the signal's number when
  // the signal ended it.
  int Signal(int number) {
    child_->Signal(number);
    return Wait();
  }

  int Wait() { return child_->Wait(); }

  std::string Errors() const { return ReadFile(stderr_); }
  // What a run on a socket wrote to its standard output.
  std::string Output() const { return ReadFile(stdout_); }

 private:
  // Waits until the run's socket is moved into place under name: the run
  // binds it under another name first, so it then accepts connections.
  static bool AwaitServed(int watch, const std::string& name) {
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      pollfd p = {watch, POLLIN, 0};
      if (poll(&p, 1, kPatienceMs) != 1) return false;
      ssize_t n = read(watch, buffer, sizeof buffer);
      if (n <= 0) return false;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len && name == event->name) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

  bool ReadLine(std::string* line) {
    for (;;) {
      size_t end = buffer_.find('\n');
      if (end != std::string::npos) {
        *line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return true;
      }
      pollfd p = {from_, POLLIN, 0};
      if (poll(&p, 1, kPatienceMs) != 1) {
        ADD_FAILURE() << "no answer from dorvik for " << kPatienceMs << " ms";
        return false;
      }
      char chunk[4096];
      ssize_t n = read(from_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<size_t>(n));
    }
  }

  // A windowed run keeps what the X libraries allocate until it ends.
  testsupport::ChildLeakSuppressions leaks_;
  std::string socket_;
  std::optional<tools::ChildProcess> child_;  // killed, if still running, once the pipes close
  bool served_ = false;
  int to_ = -1;
  int from_ = -1;
  std::string buffer_;
  fs::path stderr_;
  fs::path stdout_;
};
using Lines = std::vector<std::string>;

// The box's text names the missing file's DOS path: only its start is fixed.
inline void ExpectMessageBox(const Lines& lines, int number) {
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "beep 0");
  EXPECT_EQ(lines[1].rfind("messagebox owner=main style=0x0030 caption=\"Dorvik\" text=", 0), 0u)
      << lines[1];
  EXPECT_EQ(lines[2], "ok " + std::to_string(number));
}

// A run from attach to its end: a picture shown and its width asked, a message
// box answered live, the About box opened and closed by Escape; it ends by
// `close` or by the end of the host's input.
inline void StepByStep(bool socket, std::vector<std::string> options, bool closeCommand) {
  ScratchDir dir;
  options.insert(options.end(), {"--workdir", dir.path().string()});
  ControlledRun run(dir, options, socket ? (dir.path() / "control.sock").string() : "");
  ASSERT_TRUE(run.Connected());

  ASSERT_EQ(run.Command("attach"), (Lines{"result attach 0", "ok 1"}));
  EXPECT_EQ(run.Command(std::string("show ") + kPicture),
            (Lines{"command 301 0", "result show 0", "ok 2"}));
  EXPECT_EQ(run.Command("width"), (Lines{"result width 37", "ok 3"}));
  // A message box answered live: its answer is the next command.
  EXPECT_EQ(run.Command("answer manual"), (Lines{"ok 4"}));
  ExpectMessageBox(run.Command("show missing.bmp"), 5);
  EXPECT_EQ(run.Command("key Enter"), (Lines{"answer 1", "result show 0", "ok 6"}));
  // The About box is answered once it waits for input; the command that closes
  // it brings the result of `about`.
  EXPECT_EQ(run.Command("about"), (Lines{"dialog \"About Dorvik\"", "ok 7"}));
  EXPECT_EQ(run.Command("key Escape"),
            (Lines{"dialog-end \"About Dorvik\" 2", "result about 0", "ok 8"}));
  if (closeCommand) {
    EXPECT_EQ(run.Command("close"), (Lines{"result close 0", "ok 9"}));
  }
  int status = -1;
  EXPECT_EQ(run.End(&status), (Lines{"exit 0"}));
  EXPECT_EQ(status, 0) << run.Errors();
  EXPECT_FALSE(socket && fs::exists(dir.path() / "control.sock"));
}

}  // namespace controltest
