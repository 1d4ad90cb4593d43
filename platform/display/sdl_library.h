// SDL2, loaded when the first window opens: a run without a window never
// loads it (nor the display libraries it brings).
#pragma once

#include <SDL.h>

#include <string>

struct SDL_SysWMinfo;  // in SDL_syswm.h, which brings the X11 headers along

namespace display {

// The functions of SDL2 that the presenter calls.
#define DORVIK_SDL_FUNCTIONS(X)                                                                  \
  X(SDL_SetHint)                                                                                 \
  X(SDL_InitSubSystem)                                                                           \
  X(SDL_QuitSubSystem)                                                                           \
  X(SDL_WasInit)                                                                                 \
  X(SDL_GetCurrentVideoDriver)                                                                   \
  X(SDL_GetError) X(SDL_free) X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_SetWindowTitle)     \
      X(SDL_SetWindowSize) X(SDL_SetWindowMaximumSize) X(SDL_CreateRenderer)                     \
          X(SDL_DestroyRenderer) X(SDL_GetRendererOutputSize) X(SDL_CreateTexture)               \
              X(SDL_DestroyTexture) X(SDL_UpdateTexture) X(SDL_SetRenderDrawColor)               \
                  X(SDL_RenderClear) X(SDL_RenderCopy) X(SDL_RenderPresent)                      \
                      X(SDL_RenderReadPixels) X(SDL_EventState) X(SDL_WaitEvent)                 \
                          X(SDL_WaitEventTimeout) X(SDL_PollEvent) X(SDL_SetWindowBordered)      \
                              X(SDL_GetWindowDisplayIndex) X(SDL_GetDisplayBounds)               \
                                  X(SDL_GetWindowPosition) X(SDL_SetWindowPosition)              \
                                      X(SDL_SetWindowIcon) X(SDL_CreateRGBSurfaceWithFormatFrom) \
                                          X(SDL_FreeSurface) X(SDL_ShowWindow)

struct SdlLibrary {
#define DORVIK_SDL_POINTER(name) decltype(&::name) name = nullptr;
  DORVIK_SDL_FUNCTIONS(DORVIK_SDL_POINTER)
#undef DORVIK_SDL_POINTER
  SDL_bool (*SDL_GetWindowWMInfo)(SDL_Window*, SDL_SysWMinfo*) = nullptr;
};

// The library (the system's libSDL2-2.0.so.0), loaded at the first call and
// kept for the process; nullptr when it cannot be loaded, with the reason.
const SdlLibrary* LoadSdl(std::string* error);

}  // namespace display
