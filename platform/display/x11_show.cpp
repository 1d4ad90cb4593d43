/*
 * Maps SDL's window with direct Xlib calls on SDL's own connection. ShowOnX gets the display and
 * window from SDL, and LoadX supplies the functions. A false return comes before anything is
 * mapped, so the caller can still show the window through SDL.
 */
#include "display/x11_show.h"

#include <SDL_syswm.h>
#include <dlfcn.h>

#include <type_traits>

#include "display/sdl_library.h"

namespace display {
namespace {

// The functions of libX11 that the show calls: the library that SDL loads
// itself, so the display connection is the one it made.
struct XLibrary {
  decltype(&::XMapRaised) XMapRaised = nullptr;
  decltype(&::XSync) XSync = nullptr;
  decltype(&::XGetWindowAttributes) XGetWindowAttributes = nullptr;
  decltype(&::XSetInputFocus) XSetInputFocus = nullptr;
  decltype(&::XFlush) XFlush = nullptr;
};

const XLibrary* LoadX() {
  static XLibrary library;
  // The initialiser runs once, so a failed load is remembered too. One missing function fails the
  // whole table.
  static const bool loaded = [] {
    void* handle = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    auto resolve = [handle](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
      return function != nullptr;
    };
    return resolve(library.XMapRaised, "XMapRaised") && resolve(library.XSync, "XSync") &&
           resolve(library.XGetWindowAttributes, "XGetWindowAttributes") &&
           resolve(library.XSetInputFocus, "XSetInputFocus") && resolve(library.XFlush, "XFlush");
  }();
  return loaded ? &library : nullptr;
}

}  // namespace

bool ShowOnX(const SdlLibrary& sdl, SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL reads the version from the caller to know which layout of the struct to fill.
  SDL_VERSION(&info.version);
  if (!sdl.SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  const XLibrary* x = LoadX();
  if (!x) return false;
  Display* display = info.info.x11.display;
  Window xwindow = info.info.x11.window;
  x->XMapRaised(display, xwindow);
  // Waits until the server has processed the map request, so the attributes read next reflect it.
  x->XSync(display, False);
  XWindowAttributes attributes;
  // Focusing a window that is not viewable is an X error (BadMatch), so a map still held by a
  // window manager skips this.
  if (x->XGetWindowAttributes(display, xwindow, &attributes) && attributes.map_state == IsViewable)
    x->XSetInputFocus(display, xwindow, RevertToNone, CurrentTime);
  // Sends the queued focus request now.
  x->XFlush(display);
  return true;
}

}  // namespace display
