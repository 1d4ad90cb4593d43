#include "host/control_channel.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "host/script.h"

namespace host {
namespace {

bool SocketAddress(const std::string& path, sockaddr_un* address) {
  *address = {};
  address->sun_family = AF_UNIX;
  if (path.size() >= sizeof address->sun_path) return false;
  std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
  return true;
}

// A socket left by a run that did not end normally accepts no connection.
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

// A socket bound under a temporary name and then renamed, so that it appears
// at path only once it accepts connections.
int Listen(const std::string& path, std::string* error) {
  sockaddr_un address, temporary;
  std::string staging = path + "." + std::to_string(getpid()) + ".new";
  if (!SocketAddress(path, &address) || !SocketAddress(staging, &temporary))
    return *error = Reason(path, "the path is too long for a socket"), -1;
  struct stat st;
  if (lstat(path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode)) return *error = Reason(path, "exists and is not a socket"), -1;
    if (SomeoneServes(address)) return *error = Reason(path, "another program serves it"), -1;
    unlink(path.c_str());
  }
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener < 0) return *error = Reason(path, "cannot make a socket", errno), -1;
  mode_t mask = umask(0177);
  int bound = bind(listener, reinterpret_cast<const sockaddr*>(&temporary), sizeof temporary);
  umask(mask);
  if (bound != 0 || listen(listener, 1) != 0 || rename(staging.c_str(), path.c_str()) != 0) {
    *error = Reason(path, "cannot listen", errno);
    close(listener);
    if (bound == 0) unlink(staging.c_str());
    return -1;
  }
  return listener;
}

// The socket's path while the run waits for its host: a signal that ends the
// run meanwhile removes it first.
char g_waitingAt[sizeof(sockaddr_un::sun_path)];
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

void RemoveSocketAndEnd(int number) {
  unlink(g_waitingAt);
  std::signal(number, SIG_DFL);
  raise(number);
}

// Accepts the host's connection. The ending signals are blocked (unblocked is
// the mask to wait with) so that none arrives between the socket's appearing
// and its handler's being in place.
int AcceptOne(int listener, const std::string& path, const sigset_t& unblocked) {
  std::memcpy(g_waitingAt, path.c_str(), path.size() + 1);
  struct sigaction removing = {}, before[std::size(kEndingSignals)];
  removing.sa_handler = RemoveSocketAndEnd;
  for (size_t i = 0; i < std::size(kEndingSignals); ++i)
    sigaction(kEndingSignals[i], &removing, &before[i]);
  sigprocmask(SIG_SETMASK, &unblocked, nullptr);
  int client;
  do client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
  while (client < 0 && errno == EINTR);
  int err = errno;
  unlink(path.c_str());
  for (size_t i = 0; i < std::size(kEndingSignals); ++i)
    sigaction(kEndingSignals[i], &before[i], nullptr);
  errno = err;
  return client;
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

std::unique_ptr<ControlChannel> ControlChannel::Serve(const std::string& path, std::string* error) {
  sigset_t ending, unblocked;
  sigemptyset(&ending);
  for (int number : kEndingSignals) sigaddset(&ending, number);
  sigprocmask(SIG_BLOCK, &ending, &unblocked);
  int listener = Listen(path, error);
  if (listener < 0) {
    sigprocmask(SIG_SETMASK, &unblocked, nullptr);
    return nullptr;
  }
  int client = AcceptOne(listener, path, unblocked);
  if (client < 0) *error = Reason(path, "cannot accept a connection", errno);
  close(listener);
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
