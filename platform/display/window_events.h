// What either presenter of the screen (the SDL window, the browser's canvas)
// hands on: the user's mouse and keys to USER's input (SetInput), what
// happens to the window to the host's events (run::SetWindowEvents), and why
// the last window could not open (run::WindowError).
#pragma once

#include <string>
#include <vector>

#include "display/window.h"
#include "win16/run.h"

namespace display {

const run::WindowEvents& HostEvents();  // members left empty: not wanted
const Input& UserInput();
// A key pressed or released at the window: the host's keyDown may take a
// press, and then the key's release goes nowhere either; other keys go to
// USER's input.
void PassKey(int virtualKey, bool down);
// Files dropped on the window, for the host's filesDropped.
void PassDroppedFiles(const std::vector<std::string>& paths);
void SetWindowError(std::string reason);  // empty when the window opened

}  // namespace display
