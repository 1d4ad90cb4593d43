// The real-window presenter (SDL2): shows the virtual screen and passes the
// user's mouse and keys on as input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/png.h"
#include "win16/run.h"

namespace display {

// Where the window's mouse and keys go (screen coordinates): the run hands it
// USER's input before it opens the window.
struct Input {
  void (*mouseMove)(int x, int y);
  void (*mouseButton)(run::MouseButton button, bool down, int x, int y);
  void (*key)(int virtualKey, bool down);
};
void SetInput(const Input& input);

// Opens the window on the virtual screen of width x height at scale window
// pixels per screen pixel; false when no window can be opened (no display).
// With a fixed screen the window may not grow beyond the scaled screen.
bool OpenWindow(int width, int height, int scale, bool fixedScreen);
void CloseWindow();
bool WindowOpen();
// Presents the screen if it changed, then handles input until `until` (run
// clock) or, without a deadline, until the next input event arrives.
void Serve(std::optional<uint32_t> until);
// What the window shows now, as RGB (tests read it back).
RgbImage WindowPixels();

}  // namespace display
