/*
 * Puts a filter in front of Xlib's process-wide error handler, passing on what it does not ignore.
 */
#include "display/x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

namespace display {
namespace {

using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler g_previous = nullptr;

int OnError(Display* display, XErrorEvent* error) {
  // Both must match: BadWindow from another request still reaches the previous handler.
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return g_previous ? g_previous(display, error) : 0;
}

}  // namespace

void IgnoreLateWakeupErrors() {
  static bool installed = false;
  // A second install would make OnError its own g_previous, and it would call itself without end.
  if (installed) return;
  // The Xlib that SDL's X11 driver loads too; kept for the process.
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!xlib) return;
  auto setHandler =
      reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(dlsym(xlib, "XSetErrorHandler"));
  if (setHandler) {
    g_previous = setHandler(OnError);
    installed = true;
  }
}

}  // namespace display
