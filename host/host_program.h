// The host program: a module of its own with one window class, whose windows
// the script names. It finds Dorvik's main window by its class.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "windows.h"

namespace host {

class HostProgram {
 public:
  HostProgram() = default;
  HostProgram(const HostProgram&) = delete;
  HostProgram& operator=(const HostProgram&) = delete;

  // Loads the host module and registers its window class; false on failure.
  bool Start();
  // Destroys the host windows left, unregisters the class, frees the module.
  void End();

  // A visible host window with a client area of width x height; 0 on failure.
  // The n-th window (from 0) is placed at (32 n, 32 n).
  HWND OpenWindow(const std::string& name, int width, int height);
  HWND Window(const std::string& name) const;  // 0 when none has that name
  HWND AnyWindow() const;                      // "host" if it exists, else the oldest, else 0
  bool Owns(HWND hwnd) const;
  // How the event log names a window: main, screen, host, none or other.
  std::string NameOf(HWND hwnd) const;
  // Called with the id of every WM_COMMAND that a host window gets.
  void OnCommand(std::function<void(WPARAM id)> observer) { onCommand_ = std::move(observer); }

 private:
  struct Entry {
    std::string name;
    HWND hwnd;
  };
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Forget(HWND hwnd);

  HINSTANCE instance_ = 0;
  std::vector<Entry> windows_;  // in order of creation
  int opened_ = 0;              // windows made so far, for their places
  std::function<void(WPARAM id)> onCommand_;
};

void ResizeHostClient(HWND hwnd, int width, int height);
HWND DorvikMainWindow();  // 0 when Dorvik has no main window
bool IsDorvikScreen(HWND hwnd);
std::string WindowTextOf(HWND hwnd);
// The window's program gives it the keyboard focus anew (an attached window
// hands it on to Dorvik's screen window), also when it had the focus already.
void FocusAnew(HWND hwnd);

}  // namespace host
