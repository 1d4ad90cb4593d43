// Showing an SDL window on an X display without waiting on the window manager.
#pragma once

#include <SDL.h>

namespace display {

struct SdlLibrary;

// Maps an X window of SDL's without waiting for it to appear: SDL's own show
// waits for the map without end, and a window manager may put the map off as
// long as it likes. With no window manager (the map is not redirected) the
// window takes the input focus, which no one else would give it. False when
// the window is not an X window, or libX11 cannot be loaded.
bool ShowOnX(const SdlLibrary& sdl, SDL_Window* window);

}  // namespace display
