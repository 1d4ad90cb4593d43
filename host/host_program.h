// The host program: a module of its own with one window class, whose windows
// the script names. It finds Dorvik's main window by its class.
#pragma once

#include <string>

#include "windows.h"

namespace host {

// Loads the host module and registers its window class; false on failure.
bool StartHostProgram();
// Destroys the host windows left, unregisters the class, frees the module.
void EndHostProgram();

// A visible host window with a client area of width x height; 0 on failure.
// The n-th window (from 0) is placed at (32 n, 32 n).
HWND CreateHostWindow(const std::string& name, int width, int height);
HWND HostWindow(const std::string& name);  // 0 when none has that name
HWND AnyHostWindow();                      // "host" if it exists, else the oldest, else 0
void ResizeHostClient(HWND hwnd, int width, int height);
bool IsHostWindow(HWND hwnd);

HWND DorvikMainWindow();  // 0 when Dorvik has no main window
std::string WindowTextOf(HWND hwnd);
// The window's program gives it the keyboard focus anew (an attached window
// hands it on to Dorvik's screen window), also when it had the focus already.
void FocusAnew(HWND hwnd);
// How the event log names a window: main, screen, host, none or other.
std::string NameOfWindow(HWND hwnd);

}  // namespace host
