// A user at an X server, for tests of the real window: finds a program's
// window, reads its size, title and pixels, resizes it, types into it and
// closes it, through a connection of its own (Xlib and the XTest extension).
// Waits are for events on that connection, up to a generous deadline.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

class XUser {
 public:
  // A busy server may turn a new client away for a moment: it is asked again
  // for up to 10 s.
  XUser() {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(display_ = XOpenDisplay(nullptr)) && std::chrono::steady_clock::now() < deadline)
      poll(nullptr, 0, 50);
    // A request about a window that just went away fails; the test sees the
    // failed answer instead of ending.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    if (display_) XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  }
  ~XUser() {
    if (display_) XCloseDisplay(display_);
  }
  XUser(const XUser&) = delete;
  XUser& operator=(const XUser&) = delete;

  bool Connected() const { return display_ != nullptr; }

  // Checks condition whenever the server has news, and at least every 20 ms
  // (a window's pixels change without telling anyone), for up to 30 s.
  bool WaitFor(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      XSync(display_, False);
      while (XPending(display_)) {
        XEvent e;
        XNextEvent(display_, &e);
      }
      if (condition()) return true;
      pollfd fd{ConnectionNumber(display_), POLLIN, 0};
      poll(&fd, 1, 20);
    }
    return false;
  }

  // The shown top-level window of process pid (its _NET_WM_PID), or 0.
  Window WindowOf(pid_t pid) {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count))
      return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
      XWindowAttributes a;
      if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable &&
          Cardinal(children[i], "_NET_WM_PID") == static_cast<long>(pid))
        found = children[i];
    }
    if (children) XFree(children);
    return found;
  }

  Window AwaitWindowOf(pid_t pid) {
    Window w = 0;
    WaitFor([&] { return (w = WindowOf(pid)) != 0; });
    // In the screen's corner as much of it as fits can be seen and read.
    if (w) XMoveWindow(display_, w, 0, 0);
    return w;
  }

  // The window of process pid that a window manager manages (one of the root
  // window's _NET_CLIENT_LIST), or 0.
  Window ManagedWindowOf(pid_t pid) {
    for (unsigned long w :
         Property(DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW, 1024))
      if (Cardinal(w, "_NET_WM_PID") == static_cast<long>(pid)) return w;
    return 0;
  }

  // True when the keyboard's focus is window w or one of its children.
  bool HasFocus(Window w) {
    Window focus = 0;
    int revert;
    XGetInputFocus(display_, &focus, &revert);
    while (focus != None && focus != PointerRoot) {
      if (focus == w) return true;
      Window root, parent = None, *children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(display_, focus, &root, &parent, &children, &count)) return false;
      if (children) XFree(children);
      if (focus == root) return false;
      focus = parent;
    }
    return false;
  }

  std::pair<int, int> Size(Window w) {
    XWindowAttributes a{};
    XGetWindowAttributes(display_, w, &a);
    return {a.width, a.height};
  }

  std::string Title(Window w) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display_, w, XInternAtom(display_, "_NET_WM_NAME", False), 0, 1024,
                           False, XInternAtom(display_, "UTF8_STRING", False), &type, &format,
                           &count, &after, &data) == Success &&
        data) {
      title.assign(reinterpret_cast<char*>(data), count);
      XFree(data);
    }
    return title;
  }

  // 0xRRGGBB of the window's pixel at (x, y).
  unsigned long Pixel(Window w, int x, int y) {
    XImage* image = XGetImage(display_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return ~0ul;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  // What a window manager does when the user drags the window's edge; the
  // window is moved to the screen's corner, where all of it can be seen.
  void Resize(Window w, int width, int height) {
    XMoveResizeWindow(display_, w, 0, 0, width, height);
    XFlush(display_);
  }

  // The user clicks into the window: it gets the input focus.
  void Focus(Window w) {
    XSetInputFocus(display_, w, RevertToParent, CurrentTime);
    XSync(display_, False);
  }
  // The user moves the mouse into the window, and the keyboard follows the
  // mouse: keys reach the window, which is not told of a focus change.
  void Point(Window w) {
    XSetInputFocus(display_, PointerRoot, RevertToPointerRoot, CurrentTime);
    XWarpPointer(display_, None, w, 0, 0, 0, 0, 1, 1);
    XSync(display_, False);
  }
  // A key pressed and released, with Ctrl held when asked.
  void Key(KeySym key, bool ctrl = false) {
    KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
    if (ctrl) Press(control);
    Press(XKeysymToKeycode(display_, key));
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), False, CurrentTime);
    if (ctrl) XTestFakeKeyEvent(display_, control, False, CurrentTime);
    XSync(display_, False);
  }

  // A key pressed and released while a modifier (XK_Alt_L, ...) is held.
  void KeyWith(KeySym modifier, KeySym key) {
    KeyCode held = XKeysymToKeycode(display_, modifier);
    Press(held);
    Key(key);
    XTestFakeKeyEvent(display_, held, False, CurrentTime);
    XSync(display_, False);
  }
  // The left button clicked at (x, y) of the window.
  void Click(Window w, int x, int y) {
    XWarpPointer(display_, None, w, 0, 0, 0, 0, x, y);
    XTestFakeButtonEvent(display_, 1, True, CurrentTime);
    XTestFakeButtonEvent(display_, 1, False, CurrentTime);
    XSync(display_, False);
  }
  // The window's icon as its program set it (_NET_WM_ICON): width, height,
  // then 0xAARRGGBB a pixel, rows top-down; empty when it has none.
  std::vector<unsigned long> Icon(Window w) {
    std::vector<unsigned long> icon = Property(w, "_NET_WM_ICON", XA_CARDINAL, 1 << 20);
    // Format 32 comes as longs, sign-extended: each value is 32 bits.
    for (unsigned long& value : icon) value &= 0xFFFFFFFFul;
    return icon;
  }
  // The size of the X screen.
  std::pair<int, int> ScreenSize() {
    return {DisplayWidth(display_, DefaultScreen(display_)),
            DisplayHeight(display_, DefaultScreen(display_))};
  }

  // The close button of a window manager: WM_DELETE_WINDOW.
  void Close(Window w) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, w, False, NoEventMask, &e);
    XFlush(display_);
  }

 private:
  // A key goes down some milliseconds (of the server's clock) after the
  // server's last event, as a typist's keys do. A program's X library takes a
  // release followed within 2 ms by a press of the same key for the key's
  // auto-repeat: a key typed again at once would reach it as held down.
  void Press(KeyCode key) {
    constexpr unsigned long kAfterMs = 10;
    XTestFakeKeyEvent(display_, key, True, kAfterMs);
  }

  long Cardinal(Window w, const char* name) {
    std::vector<unsigned long> values = Property(w, name, XA_CARDINAL, 1);
    return values.size() == 1 ? static_cast<long>(values[0]) : -1;
  }

  // Window w's property name of the given type (format 32, so a long a
  // value), at most max_values of it; empty when it has none.
  std::vector<unsigned long> Property(Window w, const char* name, Atom type, long max_values) {
    Atom actual;
    int format;
    unsigned long count = 0, after;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    if (XGetWindowProperty(display_, w, XInternAtom(display_, name, False), 0, max_values, False,
                           type, &actual, &format, &count, &after, &data) == Success &&
        data) {
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      values.assign(longs, longs + count);
      XFree(data);
    }
    return values;
  }

  Display* display_ = nullptr;
};
