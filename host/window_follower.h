// The real window as the host keeps it: the host window fills it, its title
// tells what is shown, and Dorvik's screen window has the keyboard focus.
#pragma once

#include <string>
#include <vector>

#include "host/driver.h"

namespace host {

// Turns the real window's events into host actions. fitScreen: the virtual
// screen takes the host window's outer size, and the user's resizes of the
// real window resize both; otherwise the screen keeps its size. Space,
// Backspace and F5 walk through files (the command's FILEs).
void FollowWindow(Driver& driver, bool fitScreen, const std::vector<std::string>& files);
// The idle work of a run with a real window: brings the screen's size, the
// real window's title and the focus in step with the host window. True when
// it changed something.
bool KeepWindowInStep();

}  // namespace host
