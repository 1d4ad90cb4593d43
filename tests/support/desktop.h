// A desktop of a test's own: an X server (Xvfb, on a display that it chooses
// itself) with a window manager (openbox) that frames, focuses and closes
// windows as a desktop's does. DISPLAY names it while the object lives; the
// windows are activated and closed through the window manager (wmctrl), as a
// task bar or a close button would.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <algorithm>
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
  // The server's and the window manager's output go to files in dir.
  explicit Desktop(const std::filesystem::path& dir) {
    for (const char* name : {"DISPLAY", "SDL_VIDEODRIVER"})
      if (const char* value = std::getenv(name)) before_.emplace_back(name, value);
    server_ = xvfb::Start((dir / "xvfb.log").string());
    if (server_.display.empty()) return;
    setenv("DISPLAY", server_.display.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    manager_.emplace(std::vector<std::string>{"openbox", "--sm-disable"},
                     tools::ChildIo{.out = (dir / "openbox.log").string(),
                                    .err = (dir / "openbox.log").string()});
    managed_ = manager_->Started() && AwaitManager();
  }
  ~Desktop() {
    manager_.reset();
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
  // A window manager names itself in _NET_SUPPORTING_WM_CHECK on the root
  // window early in its start, and may miss a window mapped before it has
  // finished starting (which then is never shown). It has started once it
  // shows a window of ours: a probe window is mapped, and mapped again every
  // 200 ms until the manager has shown it, up to 30 s.
  bool AwaitManager() const {
    Display* display = XOpenDisplay(server_.display.c_str());
    if (!display) return false;
    Window root = DefaultRootWindow(display);
    XSelectInput(display, root, PropertyChangeMask);
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    auto named = [&] {
      int count = 0;
      bool found = false;
      Atom* atoms = XListProperties(display, root, &count);
      for (int i = 0; i < count; ++i) found = found || atoms[i] == check;
      if (atoms) XFree(atoms);
      return found;
    };
    bool found = AwaitEvents(display, deadline, 1000, named);
    Window probe = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    XSelectInput(display, probe, StructureNotifyMask);
    bool shown = false;
    while (found && !shown && std::chrono::steady_clock::now() < deadline) {
      XMapWindow(display, probe);
      auto retry =
          std::min(deadline, std::chrono::steady_clock::now() + std::chrono::milliseconds(200));
      shown = AwaitEvents(display, retry, 20, [&] {
        XWindowAttributes a;
        return XGetWindowAttributes(display, probe, &a) && a.map_state == IsViewable;
      });
    }
    XDestroyWindow(display, probe);
    XCloseDisplay(display);
    return shown;
  }

  // Checks condition whenever display has news, and at least every pollMs,
  // until it holds or the deadline has passed.
  template <typename Condition>
  static bool AwaitEvents(Display* display, std::chrono::steady_clock::time_point deadline,
                          int pollMs, Condition condition) {
    for (;;) {
      XSync(display, False);
      if (condition()) return true;
      if (std::chrono::steady_clock::now() >= deadline) return false;
      while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
      }
      pollfd fd{ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, pollMs);
    }
  }

  static bool Wmctrl(const char* action, unsigned long window) {
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    return tools::RunChild({"wmctrl", "-i", action, id}) == 0;
  }

  std::vector<std::pair<std::string, std::string>> before_;
  xvfb::Server server_;
  std::optional<tools::ChildProcess> manager_;
  bool managed_ = false;
};

}  // namespace testsupport
