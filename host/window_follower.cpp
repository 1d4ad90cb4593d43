#include "host/window_follower.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/app.h"
#include "host/screenshot.h"
#include "win16/run.h"

namespace host {
namespace {

// Dorvik's screen window when it is attached to hwnd, else 0.
HWND AttachedScreen(HWND hwnd) {
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (IsDorvikScreen(child)) return child;
  return 0;
}

// The host's program gives its window the focus anew, which the attached
// Dorvik hands on to its screen window. Not while a box or dialog is active.
void GiveFocus(HWND hwnd) {
  if (GetActiveWindow() == hwnd) FocusAnew(hwnd);
}

// Resizes the screen unless it has that size already; true if it did.
bool ResizeScreen(int width, int height) {
  if (GetSystemMetrics(SM_CXSCREEN) == width && GetSystemMetrics(SM_CYSCREEN) == height)
    return false;
  run::ResizeScreen(width, height);
  return true;
}

// Ctrl+S saves what the host window shows and says where on standard error:
// standard output may be the event log or a controlling host's channel.
void SaveScreenshotOf(HWND hwnd) {
  if (std::optional<std::string> path = SaveScreenshot(hwnd, ScreenshotFolder())) {
    std::fprintf(stderr, "dorvik: saved a screenshot: %s\n", path->c_str());
  } else {
    std::fprintf(stderr, "dorvik: the screenshot could not be saved\n");
  }
}

// The screen is the host window's outer rectangle, placed at the origin.
bool FitScreen(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  int width = r.right - r.left, height = r.bottom - r.top;
  bool moved = r.left != 0 || r.top != 0;
  if (moved) MoveWindow(hwnd, 0, 0, width, height, TRUE);
  return ResizeScreen(width, height) || moved;
}

// The main window's title once Dorvik has shown a file, else the host's caption.
void ShowTitle(HWND hwnd) {
  std::string title;
  if (HWND main = DorvikMainWindow()) title = WindowTextOf(main);
  if (title.rfind("Dorvik- ", 0) != 0) title = WindowTextOf(hwnd);
  run::SetWindowTitle(run::Cp932ToUtf8(title));
}

}  // namespace

WindowFollower::WindowFollower(Driver& driver, const HostProgram& program, bool fitScreen,
                               const std::vector<std::string>& files)
    : driver_(driver), program_(program), fitScreen_(fitScreen) {
  browser_.Start(files);
  run::WindowEvents events;
  // Closing the window asks Dorvik to close, as the host's own end would.
  events.closed = [this] {
    driver_.QueueAction([this] {
      if (HWND main = DorvikMainWindow()) {
        SendMessage(main, HM_CLOSE, 0, 0);
      } else if (HWND hwnd = program_.AnyWindow()) {
        DestroyWindow(hwnd);
      }
    });
  };
  events.resized = [this](int width, int height) {
    driver_.QueueAction([this, width, height] { Resized(width, height); });
  };
  events.focused = [this] {
    driver_.QueueAction([this] {
      if (HWND hwnd = program_.AnyWindow()) GiveFocus(hwnd);
    });
  };
  // Files dropped at once are browsed in their order from the first.
  events.filesDropped = [this](const std::vector<std::string>& paths) {
    browser_.Start(paths);
    Browse(0);
  };
  events.keyDown = [this](int key) { return KeyDown(key); };
  run::SetWindowEvents(std::move(events));
}

// The host window fills the real window: with the screen when it fits it,
// else as far as the fixed screen reaches.
void WindowFollower::Resized(int width, int height) {
  HWND hwnd = program_.AnyWindow();
  if (fitScreen_) {
    ResizeScreen(width, height);
    if (hwnd) MoveWindow(hwnd, 0, 0, width, height, TRUE);
  } else if (hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    MoveWindow(hwnd, r.left, r.top, width - r.left, height - r.top, TRUE);
  }
}

// F1 opens the About box, once: a press while it is asked for or open does
// nothing. Ctrl+S saves a screenshot.
bool WindowFollower::KeyDown(int key) {
  if (std::optional<int> direction = BrowseDirection(key)) return Browse(*direction);
  if (key == 'S' && GetKeyState(VK_CONTROL) < 0) {
    driver_.QueueAction([this] {
      if (HWND hwnd = program_.AnyWindow()) SaveScreenshotOf(hwnd);
    });
    return true;
  }
  if (key != VK_F1) return false;
  if (aboutAsked_) return true;
  aboutAsked_ = true;
  driver_.QueueAction([this] {
    Step about;
    about.command = Command::About;
    driver_.Run(about);
    aboutAsked_ = false;
  });
  return true;
}

// After Dorvik attaches and after a box or dialog ends, the focus is the host
// window's or nobody's: the host gives it again, once.
bool WindowFollower::KeepFocus(HWND hwnd) {
  HWND screen = AttachedScreen(hwnd);
  if (!screen || GetFocus() == screen || GetActiveWindow() != hwnd) {
    focusGiven_ = false;
    return false;
  }
  if (focusGiven_) return false;
  focusGiven_ = true;
  GiveFocus(hwnd);
  return true;
}

// Shows the browser's file `direction` steps away; true when there is one.
bool WindowFollower::Browse(int direction) {
  std::optional<std::string> file = browser_.Step(direction);
  if (!file) return false;
  Step show{Command::Show, 0, ShowArguments{*file, false}};
  driver_.QueueAction([this, show] { driver_.Run(show); });
  return true;
}

// The browsing keys act while the host window is active: a box or dialog
// that is open has them.
std::optional<int> WindowFollower::BrowseDirection(int key) const {
  if (GetActiveWindow() != program_.AnyWindow()) return std::nullopt;
  switch (key) {
    case VK_SPACE:
      return 1;
    case VK_BACK:
      return -1;
    case VK_F5:
      return 0;
    default:
      return std::nullopt;
  }
}

bool WindowFollower::KeepInStep() {
  HWND hwnd = program_.AnyWindow();
  if (!hwnd) return false;
  bool changed = fitScreen_ && FitScreen(hwnd);
  ShowTitle(hwnd);
  return KeepFocus(hwnd) || changed;
}

}  // namespace host
