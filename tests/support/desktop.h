// A desktop of a test's own: an X server (Xvfb, on a display that it chooses
// itself) with a window manager (openbox) that frames, focuses and closes
// windows as a desktop's does, once it serves requests. DISPLAY names it
// while the object lives; the windows are activated and closed through the
// window manager (wmctrl), as a task bar or a close button would.
#pragma once

#include <X11/Xlib.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "tests/platform/display/window/xvfb.h"
#include "tools/common/child_process.h"

namespace testsupport {

class Desktop {
 public:
  enum class Manager {
    Openbox,
    // One that takes the windows' map requests and never serves them, as a
    // window manager that hangs does: no window is ever mapped.
    Stalled,
  };

  // The server's and the window manager's output go to files in dir.
  explicit Desktop(const std::filesystem::path& dir, Manager manager = Manager::Openbox) {
    for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER"})
      if (const char* value = std::getenv(name)) before_.emplace_back(name, value);
    server_ = xvfb::Start((dir / "xvfb.log").string());
    if (server_.display.empty()) return;
    setenv("DISPLAY", server_.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    if (manager == Manager::Stalled) {
      stalled_ = XOpenDisplay(server_.display.c_str());
      if (!stalled_) return;
      XSelectInput(stalled_, DefaultRootWindow(stalled_), SubstructureRedirectMask);
      XSync(stalled_, False);
      managed_ = true;
      return;
    }
    // The window manager runs its startup command just before it starts to
    // serve requests: until then it may hold a request that reached it
    // without acting on it (a window's map) until some other event comes.
    std::filesystem::path ready = dir / "openbox.ready";
    int watch = inotify_init1(IN_CLOEXEC);
    if (watch >= 0 && inotify_add_watch(watch, dir.c_str(), IN_CLOSE_WRITE) >= 0) {
      manager_.emplace(std::vector<std::string>{"openbox", "--sm-disable", "--startup",
                                                "touch '" + ready.string() + "'"},
                       tools::ChildIo{.out = (dir / "openbox.log").string(),
                                      .err = (dir / "openbox.log").string()});
      managed_ = manager_->Started() && AwaitReady(watch, ready.filename().string());
    }
    if (watch >= 0) close(watch);
  }
  ~Desktop() {
    manager_.reset();
    if (stalled_) XCloseDisplay(stalled_);
    if (server_.pid > 0) {
      kill(server_.pid, SIGTERM);
      waitpid(server_.pid, nullptr, 0);
    }
    unsetenv("DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    for (const auto& [name, value] : before_) setenv(name.c_str(), value.c_str(), 1);
  }
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The server runs and the window manager manages it.
  bool Running() const { return managed_; }

  // What the task bar does: the window manager raises the window and gives it
  // the input focus. True when wmctrl could ask it to.
  bool Activate(unsigned long window) const { return Wmctrl("-a", window); }
  // The window's close button: the window manager asks the program to close
  // the window (WM_DELETE_WINDOW).
  bool Close(unsigned long window) const { return Wmctrl("-c", window); }

 private:
  // Waits, up to 30 s, until the file name in the watched folder is written
  // and closed; false at once if the window manager ends first.
  bool AwaitReady(int watch, const std::string& name) const {
    int ended = static_cast<int>(syscall(SYS_pidfd_open, manager_->pid(), 0));
    if (ended < 0) return false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    alignas(inotify_event) char buffer[4096];
    bool ready = false;
    while (!ready) {
      auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd fds[] = {{watch, POLLIN, 0}, {ended, POLLIN, 0}};
      if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0 || fds[1].revents)
        break;
      ssize_t n = read(watch, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        ready = ready || (event->len && name == event->name);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
    close(ended);
    return ready;
  }

  static bool Wmctrl(const char* action, unsigned long window) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    return tools::RunChild({"wmctrl", "-i", action, id}) == 0;
  }

  std::vector<std::pair<std::string, std::string>> before_;
  xvfb::Server server_;
  std::optional<tools::ChildProcess> manager_;
  Display* stalled_ = nullptr;  // the stalled manager's connection
  bool managed_ = false;
};

}  // namespace testsupport
