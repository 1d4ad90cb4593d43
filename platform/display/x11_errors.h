// Survives a race in SDL's X11 driver: SDL wakes its own event wait by sending
// an event to the window over a second connection, and when the window is
// destroyed just then (closing it), the server may take the destruction
// first. Xlib's default handler would end the process (status 1) on that
// BadWindow; this handler ignores exactly that error.
#pragma once

namespace display {

// Before SDL's video starts, so that SDL keeps this handler as the one it
// found (and gives it back when it ends); a no-op without Xlib.
void IgnoreLateWakeupErrors();

}  // namespace display
