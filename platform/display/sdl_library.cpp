/*
 * Opens SDL2 at run time and fills a table of its functions. The outcome is kept in statics, so
 * later calls return the same table, or the same failure reason, without another attempt.
 */
#include "display/sdl_library.h"

#include <dlfcn.h>

namespace display {

const SdlLibrary* LoadSdl(std::string* error) {
  static SdlLibrary library;
  static bool loaded = false;
  static std::string failure;
  if (!loaded && failure.empty()) {
    const char* name = "libSDL2-2.0.so.0";
    if (void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL)) {
      loaded = true;
// Clearing loaded at the first missing function keeps that name in the message; later ones are
// still looked up but not reported.
#define DORVIK_SDL_RESOLVE(function)                                                   \
  if (!(library.function =                                                             \
            reinterpret_cast<decltype(library.function)>(dlsym(handle, #function))) && \
      loaded) {                                                                        \
    loaded = false;                                                                    \
    failure = std::string(name) + " lacks " #function;                                 \
  }
      DORVIK_SDL_FUNCTIONS(DORVIK_SDL_RESOLVE)
      DORVIK_SDL_RESOLVE(SDL_GetWindowWMInfo)
#undef DORVIK_SDL_RESOLVE
    } else {
      failure = dlerror();
    }
  }
  // *error is written only on failure.
  if (!loaded) *error = failure;
  return loaded ? &library : nullptr;
}

}  // namespace display
