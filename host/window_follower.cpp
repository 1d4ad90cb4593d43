#include "host/window_follower.h"

#include <optional>
#include <string>

#include "app/app.h"
#include "host/browse.h"
#include "host/host_program.h"
#include "win16/run.h"

namespace host {
namespace {

bool g_fitScreen = false;
bool g_focusGiven = false;  // since the screen window last lost the focus
Browser g_browser;

// Dorvik's screen window when it is attached to hwnd, else 0.
HWND AttachedScreen(HWND hwnd) {
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    if (NameOfWindow(child) == "screen") return child;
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

// After Dorvik attaches and after a box or dialog ends, the focus is the host
// window's or nobody's: the host gives it again, once.
bool KeepFocus(HWND hwnd) {
  HWND screen = AttachedScreen(hwnd);
  if (!screen || GetFocus() == screen || GetActiveWindow() != hwnd) {
    g_focusGiven = false;
    return false;
  }
  if (g_focusGiven) return false;
  g_focusGiven = true;
  GiveFocus(hwnd);
  return true;
}

// Shows the browser's file `direction` steps away; true when there is one.
bool Browse(Driver& driver, int direction) {
  std::optional<std::string> file = g_browser.Step(direction);
  if (!file) return false;
  Step show;
  show.command = Command::Show;
  show.text = *file;
  driver.QueueAction([&driver, show] { driver.Run(show); });
  return true;
}

// The browsing keys act while the host window is active: a box or dialog
// that is open has them.
std::optional<int> BrowseDirection(int key) {
  if (GetActiveWindow() != AnyHostWindow()) return std::nullopt;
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

}  // namespace

void FollowWindow(Driver& driver, bool fitScreen, const std::vector<std::string>& files) {
  g_fitScreen = fitScreen;
  g_browser.Start(files);
  g_focusGiven = false;
  run::WindowEvents events;
  // Closing the window asks Dorvik to close, as the host's own end would.
  events.closed = [&driver] {
    driver.QueueAction([] {
      if (HWND main = DorvikMainWindow()) {
        SendMessage(main, HM_CLOSE, 0, 0);
      } else if (HWND hwnd = AnyHostWindow()) {
        DestroyWindow(hwnd);
      }
    });
  };
  // The host window fills the real window: with the screen when it fits it,
  // else as far as the fixed screen reaches.
  events.resized = [&driver](int width, int height) {
    driver.QueueAction([width, height] {
      HWND hwnd = AnyHostWindow();
      if (g_fitScreen) {
        ResizeScreen(width, height);
        if (hwnd) MoveWindow(hwnd, 0, 0, width, height, TRUE);
      } else if (hwnd) {
        RECT r;
        GetWindowRect(hwnd, &r);
        MoveWindow(hwnd, r.left, r.top, width - r.left, height - r.top, TRUE);
      }
    });
  };
  events.focused = [&driver] {
    driver.QueueAction([] {
      if (HWND hwnd = AnyHostWindow()) GiveFocus(hwnd);
    });
  };
  // Files dropped at once are browsed in their order from the first.
  events.filesDropped = [&driver](const std::vector<std::string>& paths) {
    g_browser.Start(paths);
    Browse(driver, 0);
  };
  // F1 opens the About box, once: a press while it is asked for or open does
  // nothing.
  events.keyDown = [&driver](int key) {
    if (std::optional<int> direction = BrowseDirection(key)) return Browse(driver, *direction);
    if (key != VK_F1) return false;
    static bool aboutAsked = false;
    if (aboutAsked) return true;
    aboutAsked = true;
    driver.QueueAction([&driver] {
      Step about;
      about.command = Command::About;
      driver.Run(about);
      aboutAsked = false;
    });
    return true;
  };
  run::SetWindowEvents(std::move(events));
}

bool KeepWindowInStep() {
  HWND hwnd = AnyHostWindow();
  if (!hwnd) return false;
  bool changed = g_fitScreen && FitScreen(hwnd);
  ShowTitle(hwnd);
  return KeepFocus(hwnd) || changed;
}

}  // namespace host
