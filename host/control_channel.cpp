#include "host/control_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "host/script.h"

namespace host {
namespace {

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool SocketAddress(const std::string& path, sockaddr_un* address) {
  *address = {};
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A socket left by a run that did not end normally accepts no connection.
// Only a program other than Dorvik can serve a socket whose lock nobody holds.
bool SomeoneServes(const sockaddr_un& address) {
  int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  bool served = probe >= 0 &&
                connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  if (probe >= 0) close(probe);
  return served;
}

// The reason with the system's, when there is one.
std::string Reason(const std::string& path, const char* what, int err = 0) {
  return path + ": " + what + (err ? std::string(": ") + std::strerror(err) : std::string());
}

// The ending signals whose action is the default one, blocked while a run
// waits for its host and read as they come instead: so none ends the run
// between the socket's appearing and its removal, which its end would leave.
class EndingSignals {
 public:
  EndingSignals() {
    sigset_t ending;
    sigemptyset(&ending);
    for (int number : kEndingSignals) {
      struct sigaction action;
      if (sigaction(number, nullptr, &action) == 0 && action.sa_handler == SIG_DFL)
        sigaddset(&ending, number);
    }
    sigprocmask(SIG_BLOCK, &ending, &before_);
    fd_ = signalfd(-1, &ending, SFD_CLOEXEC);
  }
  ~EndingSignals() {
    if (fd_ >= 0) close(fd_);
    sigprocmask(SIG_SETMASK, &before_, nullptr);
  }
  EndingSignals(const EndingSignals&) = delete;
  EndingSignals& operator=(const EndingSignals&) = delete;

  // Readable once one of them has come.
  int fd() const { return fd_; }
  // The number of the signal that came.
  int Read() const {
    signalfd_siginfo info;
    return read(fd_, &info, sizeof info) == sizeof info ? static_cast<int>(info.ssi_signo) : 0;
  }
  // Ends the run by the signal that came, as if it had never been blocked.
  [[noreturn]] void EndBy(int number) {
    close(fd_);
    fd_ = -1;
    sigprocmask(SIG_SETMASK, &before_, nullptr);
    raise(number);
    _exit(128 + number);
  }

 private:
  sigset_t before_;
  int fd_ = -1;
};

// The socket's place while a run waits for its host: a lock file beside the
// socket (PATH.lock) that the run holds, so that another run is refused
// without connecting (a connection would be taken as the waiting run's host),
// and the listening socket. Leaving the place removes the socket and the lock
// file.
class SocketPlace {
 public:
  // Takes the place at path and listens there; null with the reason in error.
  static std::unique_ptr<SocketPlace> Take(const std::string& path, std::string* error);
  ~SocketPlace();
  SocketPlace(const SocketPlace&) = delete;
  SocketPlace& operator=(const SocketPlace&) = delete;

  // Waits for the host's connection: its descriptor, or -1 with the reason in
  // error, or -1 with the number of an ending signal that came first in
  // caught.
  int AcceptHost(const EndingSignals& signals, int* caught, std::string* error);

 private:
  explicit SocketPlace(std::string path) : path_(std::move(path)), lockPath_(path_ + ".lock") {}
  bool Lock(std::string* error);
  bool Listen(std::string* error);

  std::string path_;
  std::string lockPath_;
  int lock_ = -1;
  int listener_ = -1;
  bool listening_ = false;  // the socket is at path_
};

std::unique_ptr<SocketPlace> SocketPlace::Take(const std::string& path, std::string* error) {
  sockaddr_un address;
  if (!SocketAddress(path, &address))
    return *error = Reason(path, "the path is too long for a socket"), nullptr;
  struct stat st;
  bool exists = lstat(path.c_str(), &st) == 0;
  if (exists && !S_ISSOCK(st.st_mode))
    return *error = Reason(path, "exists and is not a socket"), nullptr;
  std::unique_ptr<SocketPlace> place(new SocketPlace(path));
  if (!place->Lock(error)) return nullptr;
  if (exists) {
    if (SomeoneServes(address)) return *error = Reason(path, "another program serves it"), nullptr;
    unlink(path.c_str());
  }
  if (!place->Listen(error)) return nullptr;
  return place;
}

SocketPlace::~SocketPlace() {
  if (listening_) unlink(path_.c_str());
  if (listener_ >= 0) close(listener_);
  if (lock_ >= 0) {
    unlink(lockPath_.c_str());  // while it is held: see Lock
    close(lock_);
  }
}

// A run that ends removes its lock file while it holds the lock, so a lock
// taken on a file that is no longer at lockPath_ is taken again on the new one.
bool SocketPlace::Lock(std::string* error) {
  for (;;) {
    int fd = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return *error = Reason(lockPath_, "cannot make the lock file", errno), false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      int err = errno;
      close(fd);
      if (err == EWOULDBLOCK) return *error = Reason(path_, "another run serves it"), false;
      return *error = Reason(lockPath_, "cannot lock", err), false;
    }
    struct stat held, named;
    if (fstat(fd, &held) == 0 && lstat(lockPath_.c_str(), &named) == 0 &&
        held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
      lock_ = fd;
      return true;
    }
    close(fd);
  }
}

// The socket is bound under a temporary name in its folder and then renamed,
// so that it appears at path only once it accepts connections. The temporary
// name is short and reached through the folder's descriptor, so that it fits
// a socket address wherever path does.
bool SocketPlace::Listen(std::string* error) {
  std::filesystem::path named(path_);
  std::string folder = named.has_parent_path() ? named.parent_path().string() : ".";
  int dir = open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return *error = Reason(path_, "cannot listen", errno), false;
  std::string staging = ".dorvik-" + std::to_string(getpid()) + ".new";
  sockaddr_un temporary;
  SocketAddress("/proc/self/fd/" + std::to_string(dir) + "/" + staging, &temporary);
  listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  mode_t mask = umask(0177);
  int bound = listener_ < 0 ? -1
                            : bind(listener_, reinterpret_cast<const sockaddr*>(&temporary),
                                   sizeof temporary);
  umask(mask);
  listening_ = bound == 0 && listen(listener_, 1) == 0 &&
               renameat(dir, staging.c_str(), dir, named.filename().c_str()) == 0;
  if (!listening_) {
    *error = Reason(path_, "cannot listen", errno);
    if (bound == 0) unlinkat(dir, staging.c_str(), 0);
  }
  close(dir);
  return listening_;
}

int SocketPlace::AcceptHost(const EndingSignals& signals, int* caught, std::string* error) {
  *caught = 0;
  for (;;) {
    pollfd ready[2] = {{signals.fd(), POLLIN, 0}, {listener_, POLLIN, 0}};
    if (poll(ready, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return *error = Reason(path_, "cannot accept a connection", errno), -1;
    }
    if (ready[0].revents & POLLIN) {
      if ((*caught = signals.Read()) != 0) return -1;
      continue;
    }
    int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) return client;
    if (errno != EINTR && errno != ECONNABORTED)
      return *error = Reason(path_, "cannot accept a connection", errno), -1;
  }
}

}  // namespace

ControlChannel::ControlChannel(int in, int out, bool owned) : in_(in), out_(out), owned_(owned) {
  // A host that has gone is seen as a failed write, not as a signal.
  signal(SIGPIPE, SIG_IGN);
  // Writes to a pipe or socket must not block: a host that stops reading
  // would hold the run for ever. Terminals and files are written as usual.
  struct stat st;
  if (fstat(out_, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    outFlags_ = fcntl(out_, F_GETFL);
    if (outFlags_ >= 0) fcntl(out_, F_SETFL, outFlags_ | O_NONBLOCK);
  }
}

ControlChannel::~ControlChannel() {
  if (outFlags_ >= 0) fcntl(out_, F_SETFL, outFlags_);
  if (!owned_) return;
  close(in_);
  if (out_ != in_) close(out_);
}

std::unique_ptr<ControlChannel> ControlChannel::Standard() {
  return std::unique_ptr<ControlChannel>(new ControlChannel(STDIN_FILENO, STDOUT_FILENO, false));
}

// The host has connected, or the run could not wait for one: either way the
// socket and its lock file go.
std::unique_ptr<ControlChannel> ControlChannel::Serve(const std::string& path, std::string* error) {
  EndingSignals signals;
  std::unique_ptr<SocketPlace> place = SocketPlace::Take(path, error);
  if (!place) return nullptr;
  int caught = 0;
  int client = place->AcceptHost(signals, &caught, error);
  place.reset();
  if (caught) signals.EndBy(caught);
  if (client < 0) return nullptr;
  return std::unique_ptr<ControlChannel>(new ControlChannel(client, client, true));
}

ControlChannel::Read ControlChannel::ReadLine(bool block, std::string* line) {
  for (;;) {
    size_t end = pending_.find('\n');
    if (end != std::string::npos) {
      *line = pending_.substr(0, end);
      pending_.erase(0, end + 1);
      return Read::Line;
    }
    if (ended_) {
      if (pending_.empty()) return Read::End;
      *line = std::move(pending_);  // the last line without its line feed
      pending_.clear();
      return Read::Line;
    }
    pollfd in = {in_, POLLIN, 0};
    int ready = poll(&in, 1, block ? -1 : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return Read::NotYet;
    char buffer[4096];
    ssize_t n = ready < 0 ? -1 : read(in_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended_ = true;
    } else {
      Append({buffer, static_cast<size_t>(n)});
    }
  }
}

// A line that grows past what any command needs keeps one byte more than
// that (so that the parser refuses it) and loses the rest up to its line feed:
// a host cannot make Dorvik hold an endless line.
void ControlChannel::Append(std::string_view data) {
  const size_t keep = ScriptParser::kMaxLineBytes + 1;
  size_t lineStart = pending_.rfind('\n');
  lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
  while (!data.empty()) {
    size_t end = data.find('\n');
    size_t length = end == std::string::npos ? data.size() : end;
    size_t room = keep - std::min(keep, pending_.size() - lineStart);
    pending_.append(data.substr(0, std::min(room, length)));
    if (end == std::string::npos) break;
    pending_ += '\n';
    lineStart = pending_.size();
    data.remove_prefix(end + 1);
  }
}

void ControlChannel::WriteLine(const std::string& line) {
  if (broken_) return;
  std::string data = line + '\n';
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStalledMs);
  for (size_t done = 0; done < data.size();) {
    ssize_t n = write(out_, data.data() + done, data.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN)
      return Break(std::string("the host has gone: ") + std::strerror(errno));
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd out = {out_, POLLOUT, 0};
    if (left.count() <= 0 || poll(&out, 1, static_cast<int>(left.count())) == 0)
      return Break("the host has not read for " + std::to_string(kStalledMs / 1000) +
                   " seconds: the run ends");
  }
}

void ControlChannel::Break(const std::string& reason) {
  broken_ = true;
  std::fprintf(stderr, "dorvik: %s\n", reason.c_str());
}

}  // namespace host
