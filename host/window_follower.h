// The real window as the host keeps it: the host window fills it, its title
// tells what is shown, and Dorvik's screen window has the keyboard focus.
#pragma once

#include <string>
#include <vector>

#include "host/browse.h"
#include "host/driver.h"
#include "host/host_program.h"

namespace host {

class WindowFollower {
 public:
  // Turns the real window's events into host actions for as long as the run
  // lasts. fitScreen: the virtual screen takes the host window's outer size,
  // and the user's resizes of the real window resize both; otherwise the
  // screen keeps its size. Space, Backspace and F5 walk through files (the
  // command's FILEs).
  WindowFollower(Driver& driver, const HostProgram& program, bool fitScreen,
                 const std::vector<std::string>& files);
  WindowFollower(const WindowFollower&) = delete;
  WindowFollower& operator=(const WindowFollower&) = delete;

  // The idle work of a run with a real window: brings the screen's size, the
  // real window's title and the focus in step with the host window. True when
  // it changed something.
  bool KeepInStep();

 private:
  bool KeepFocus(HWND hwnd);
  bool Browse(int direction);
  std::optional<int> BrowseDirection(int key) const;
  void Resized(int width, int height);
  bool KeyDown(int key);

  Driver& driver_;
  const HostProgram& program_;
  bool fitScreen_;
  bool focusGiven_ = false;  // since the screen window last lost the focus
  bool aboutAsked_ = false;  // F1 asked for the About box, which has not ended yet
  Browser browser_;
};

}  // namespace host
