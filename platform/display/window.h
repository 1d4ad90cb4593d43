// The real-window presenter (SDL2): shows the virtual screen and turns the
// user's mouse and keys into the platform's input.
#pragma once

#include <cstdint>
#include <optional>

#include "display/png.h"

namespace display {

// Opens the window on the virtual screen of width x height; false when no
// window can be opened (no display).
bool OpenWindow(int width, int height);
void CloseWindow();
bool WindowOpen();
// Presents the screen if it changed, then handles input until `until` (run
// clock) or, without a deadline, until the next input event arrives.
void Serve(std::optional<uint32_t> until);
// What the window shows now, as RGB (tests read it back).
RgbImage WindowPixels();

}  // namespace display
