// Input: the mouse (hit testing, activation, cursor, capture, double clicks),
// the keyboard (focus, key state), and activation of top-level windows.
// Injected events are turned into messages at once: they arrive while the
// queue is being read, where the original system made them.
#include <cstdlib>

#include "runtime/clock.h"
#include "user/state.h"
#include "user/user_run.h"

namespace user {
namespace {

// Turns injected mouse and key events into window messages, with g_input holding the key states,
// focus, active window, capture and last press that the functions share. A mouse event first
// records its position and buttons, then goes to scroll tracking, to the capture window, or to the
// window found by hit testing. Client-area input is posted, while non-client input is sent at
// once. Sending runs window procedures that may destroy windows or move the focus or activation,
// so code that goes on after a send looks its handles up again.
struct Input {
  POINT cursorPos{0, 0};
  HCURSOR cursor = 0;
  int cursorShown = 0;
  // In each byte 0x80 means held and bit 0 flips on every fresh press.
  KeyStates keys{};         // now
  // GetKeyState answers from this copy, GetAsyncKeyState from the live one above.
  KeyStates messageKeys{};  // as of the input message last retrieved
  HWND focus = 0;
  HWND active = 0;
  HWND capture = 0;
  // The last press, for double clicks.
  HWND lastWindow = 0;
  // Holds the exact down message, so a left press never pairs with a right one, nor a client press
  // with a non-client one.
  UINT lastMessage = 0;
  uint32_t lastTime = 0;
  POINT lastPos{0, 0};
};
Input g_input;

// Windows under a point, front to back: a window's children come before it.
// Hidden windows are skipped, disabled child windows too (their parent gets
// the mouse); a disabled top-level window is kept and answers HTERROR.
void Candidates(Window* parent, POINT pt, std::vector<HWND>& out) {
  for (HWND h : parent->children) {
    Window* c = Find(h);
    if (!(c->style & WS_VISIBLE)) continue;
    RECT wr = ScreenWindowRect(c);
    if (!PtInRect(&wr, pt)) continue;
    bool disabled = (c->style & WS_DISABLED) != 0;
    if (disabled && (c->style & WS_CHILD)) continue;
    RECT cr = ScreenClientRect(c);
    // Children are searched only when the point is in the client area, so a child cannot be hit
    // over its parent's frame.
    if (!disabled && PtInRect(&cr, pt)) Candidates(c, pt, out);
    out.push_back(h);
  }
}

// Collects all candidate handles before asking any of them, because a WM_NCHITTEST handler may
// destroy windows further down the list.
HWND MouseTarget(POINT pt, int* hit) {
  std::vector<HWND> list;
  Candidates(Desktop(), pt, list);
  for (HWND h : list) {
    Window* w = Find(h);
    if (!w) continue;
    if (w->style & WS_DISABLED) {
      *hit = HTERROR;
      return h;
    }
    *hit = (int16_t)SendMessage(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    // HTTRANSPARENT passes the question on: a transparent child is followed in the list by
    // whatever lies beneath it and in the end by its parent. The second Find drops a window that
    // destroyed itself while answering.
    if (*hit != HTTRANSPARENT && Find(h)) return h;
  }
  // Where no window answers, the desktop window has the mouse.
  *hit = HTCLIENT;
  return DesktopHandle();
}

// Reads the live keys. InjectMouseButton updates them first, so a left press carries MK_LBUTTON
// and its release does not.
WPARAM KeyFlags() {
  WPARAM f = 0;
  if (g_input.keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (g_input.keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (g_input.keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (g_input.keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

LPARAM ClientPoint(HWND hwnd, POINT pt) {
  ScreenToClient(hwnd, &pt);
  return MAKELPARAM(pt.x, pt.y);
}

// Has a side effect: a press that is no double click is stored as the first half of a possible
// next one. A double click clears lastWindow, so three quick presses give single, double, single.
// The unsigned subtraction survives a clock wrap: now 5 and lastTime 0xFFFFFFFB give 10 ms.
bool IsDoubleClick(HWND hwnd, UINT down, POINT pt) {
  uint32_t now = runtime::NowMs();
  bool dbl = g_input.lastWindow == hwnd && g_input.lastMessage == down &&
             now - g_input.lastTime <= kDoubleClickMs &&
             std::abs(pt.x - g_input.lastPos.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
             std::abs(pt.y - g_input.lastPos.y) <= GetSystemMetrics(SM_CYDOUBLECLK);
  if (dbl) {
    g_input.lastWindow = 0;
  } else {
    g_input.lastWindow = hwnd;
    g_input.lastMessage = down;
    g_input.lastTime = now;
    g_input.lastPos = pt;
  }
  return dbl;
}

// Input that is handled at once (the non-client mouse) sees the key state of
// now, as if it had been queued and retrieved.
void SendInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  g_input.messageKeys = g_input.keys;
  SendMessage(hwnd, message, wParam, lParam);
}

// Clears the focus before sending, so a WM_KILLFOCUS handler that asks already finds none. A
// window being destroyed is not told.
void KillFocusQuietly() {
  HWND old = g_input.focus;
  g_input.focus = 0;
  if (old && Find(old) && !Find(old)->destroying) SendMessage(old, WM_KILLFOCUS, 0, 0);
}

}  // namespace

void ForgetWindowInput(HWND hwnd) {
  Window* w = Find(hwnd);
  if (g_input.capture && IsDescendant(hwnd, g_input.capture)) g_input.capture = 0;
  if (g_input.focus && IsDescendant(hwnd, g_input.focus)) KillFocusQuietly();
  // Activation moves on only if WS_VISIBLE is already off, so a caller hiding the active window
  // must clear that bit first.
  if (w && !(w->style & WS_VISIBLE) && g_input.active == hwnd) ActivateAnother(hwnd);
  if (g_input.lastWindow && IsDescendant(hwnd, g_input.lastWindow)) g_input.lastWindow = 0;
}

// Stores the new active window before sending anything, so a nested call for the same window
// returns at once. Zero is allowed and leaves no window active. A focus outside the new window is
// dropped, but no new focus is set here.
void ActivateWindow(HWND hwnd, int how) {
  if (hwnd == g_input.active) return;
  HWND old = g_input.active;
  g_input.active = hwnd;
  if (g_input.focus && TopLevelOf(g_input.focus) != hwnd) KillFocusQuietly();
  if (old && Find(old)) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, MAKELPARAM(hwnd, 0));
  }
  // The old window's handlers may have activated another window or destroyed this one; then the
  // remaining messages would be stale. The same test follows the palette message.
  if (hwnd && g_input.active == hwnd && Find(hwnd)) {
    BringWindowToTop(hwnd);
    SendMessage(hwnd, WM_QUERYNEWPALETTE, 0, 0);
    if (!Find(hwnd) || g_input.active != hwnd) return;
    SendMessage(hwnd, WM_NCACTIVATE, TRUE, 0);
    SendMessage(hwnd, WM_ACTIVATE, (WPARAM)how, MAKELPARAM(old, 0));
  }
}

// The owner when it can take it, else the first shown and enabled top-level
// window.
void ActivateAnother(HWND leaving) {
  Window* w = Find(leaving);
  HWND next = 0;
  auto usable = [&](HWND h) {
    Window* x = Find(h);
    return x && h != leaving && (x->style & WS_VISIBLE) && !(x->style & WS_DISABLED);
  };
  if (w && usable(w->owner)) next = w->owner;
  for (HWND h : Desktop()->children)
    if (!next && usable(h)) next = h;
  // If no window is usable, next is still 0 and nothing stays active.
  ActivateWindow(next, WA_ACTIVE);
}

void StartInput() { g_input = Input{}; }

// The reference is to the live table, so a caller that needs a snapshot must copy it.
const KeyStates& AsyncKeyStates() { return g_input.keys; }

void SetMessageKeyStates(const KeyStates& keys) { g_input.messageKeys = keys; }

void InjectMouseMove(int x, int y) {
  POINT pt{x, y};
  g_input.cursorPos = pt;
  if (ScrollTracking()) return TrackScrollMouse(WM_MOUSEMOVE, pt);
  if (g_input.capture) {
    // With capture there is no hit test and no WM_SETCURSOR, and the client coordinates may be
    // negative or beyond the window.
    PostInputMessage(g_input.capture, WM_MOUSEMOVE, KeyFlags(), ClientPoint(g_input.capture, pt));
    return;
  }
  int hit = HTNOWHERE;
  HWND target = MouseTarget(pt, &hit);
  if (!target) return;
  // A disabled top-level window still gets this message, with HTERROR, but no mouse message after
  // it.
  SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(hit, WM_MOUSEMOVE));
  if (hit == HTERROR || !Find(target)) return;
  if (hit == HTCLIENT)
    PostInputMessage(target, WM_MOUSEMOVE, KeyFlags(), ClientPoint(target, pt));
  else
    SendInput(target, WM_NCMOUSEMOVE, (WPARAM)hit, MAKELPARAM(x, y));
}

void InjectMouseButton(run::MouseButton button, bool down, int x, int y) {
  POINT pt{x, y};
  g_input.cursorPos = pt;
  bool left = button == run::MouseButton::Left;
  BYTE& key = g_input.keys[left ? VK_LBUTTON : VK_RBUTTON];
  // A press flips bit 0 and sets 0x80; a release keeps just bit 0. Two clicks run 0x00, 0x81,
  // 0x01, 0x80, 0x00.
  key = down ? (BYTE)((key ^ 1) | 0x80) : (BYTE)(key & 1);
  UINT message =
      left ? (down ? WM_LBUTTONDOWN : WM_LBUTTONUP) : (down ? WM_RBUTTONDOWN : WM_RBUTTONUP);
  if (left && ScrollTracking()) return TrackScrollMouse(message, pt);
  // Must come before hit testing, or the closing popup could be picked as the target.
  if (down) CloseMenuOutside(pt);
  if (g_input.capture) {
    if (down) g_input.lastWindow = 0;  // a press elsewhere ends any double click
    PostInputMessage(g_input.capture, message, KeyFlags(), ClientPoint(g_input.capture, pt));
    return;
  }
  int hit = HTNOWHERE;
  HWND target = MouseTarget(pt, &hit);
  if (!target) return;
  if (down && hit != HTERROR) {
    HWND top = TopLevelOf(target);
    if (top && top != g_input.active) {
      // The window under the mouse decides for its top-level window. MA_NOACTIVATE delivers the
      // press without activation, while the two EAT answers swallow it.
      LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, top, MAKELPARAM(hit, message));
      if (r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) ActivateWindow(top, WA_CLICKACTIVE);
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT || !Find(target)) return;
    }
  }
  SendMessage(target, WM_SETCURSOR, target, MAKELPARAM(hit, message));
  if (hit == HTERROR || !Find(target)) return;
  Window* w = Find(target);
  if (hit == HTCLIENT) {
    // A client press can become a double click only if the window's class has CS_DBLCLKS.
    if (down && (w->cls->style & CS_DBLCLKS) && IsDoubleClick(target, message, pt))
      message = left ? WM_LBUTTONDBLCLK : WM_RBUTTONDBLCLK;
    else if (down && !(w->cls->style & CS_DBLCLKS))
      g_input.lastWindow = 0;
    PostInputMessage(target, message, KeyFlags(), ClientPoint(target, pt));
    return;
  }
  UINT nc = left ? (down ? WM_NCLBUTTONDOWN : WM_NCLBUTTONUP)
                 : (down ? WM_NCRBUTTONDOWN : WM_NCRBUTTONUP);
  // Non-client presses need no class style for this.
  if (down && IsDoubleClick(target, nc, pt)) nc = left ? WM_NCLBUTTONDBLCLK : WM_NCRBUTTONDBLCLK;
  // Non-client messages carry screen coordinates, with the hit code in wParam.
  SendInput(target, nc, (WPARAM)hit, MAKELPARAM(x, y));
}

// Keys go to the focus window; with no focus, to the active window as
// system keys. Alt held makes system keys too.
void InjectKey(int virtualKey, bool down) {
  if (virtualKey < 0 || virtualKey > 255) return;
  BYTE& key = g_input.keys[virtualKey];
  bool repeat = down && (key & 0x80);
  // A repeat leaves the toggle bit alone: a held key at 0x81 stays 0x81, so holding Caps Lock
  // toggles it once.
  key = down ? (BYTE)((repeat ? key : key ^ 1) | 0x80) : (BYTE)(key & 1);
  // The key state is already stored, so it stays right even when the menu swallows the key.
  if (MenuTakesKey(virtualKey, down)) return;
  HWND target = g_input.focus ? g_input.focus : g_input.active;
  if (!target || !Find(target)) return;
  // The second test covers the release of Alt itself, whose 0x80 bit was cleared above.
  bool alt = (g_input.keys[VK_MENU] & 0x80) || virtualKey == VK_MENU;
  bool sys = alt || !g_input.focus;
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // The repeat count is always 1. A first press gives 1, a repeat 0x40000001, a first press with
  // Alt 0x20000001 and a plain release 0xC0000001.
  LPARAM lParam =
      1 | (alt ? (1L << 29) : 0) | (repeat ? (1L << 30) : 0) | (down ? 0 : (LPARAM)0xC0000000);
  PostInputMessage(target, message, (WPARAM)virtualKey, lParam);
}

}  // namespace user

using namespace user;

HWND SetFocus(HWND hwnd) {
  HWND old = g_input.focus;
  if (hwnd == old) return old;
  if (hwnd) {
    if (!Find(hwnd)) return 0;
    HWND top = TopLevelOf(hwnd);
    if (top != g_input.active) ActivateWindow(top, WA_ACTIVE);
    // Activation may have changed the focus, even to hwnd itself, so it is read again.
    old = g_input.focus;
    if (hwnd == old || !Find(hwnd)) return old;
  }
  g_input.focus = hwnd;
  if (old && Find(old)) SendMessage(old, WM_KILLFOCUS, hwnd, 0);
  // Skipped if the WM_KILLFOCUS handler moved the focus or destroyed the window.
  if (hwnd && g_input.focus == hwnd && Find(hwnd)) SendMessage(hwnd, WM_SETFOCUS, old, 0);
  return old;
}

HWND GetFocus(void) { return g_input.focus; }

// A handle that is not a window releases the capture.
HWND SetCapture(HWND hwnd) {
  HWND old = g_input.capture;
  g_input.capture = Find(hwnd) ? hwnd : 0;
  return old;
}

void ReleaseCapture(void) { g_input.capture = 0; }
HWND GetCapture(void) { return g_input.capture; }

// Held keys come out negative: 0x81 gives -127, 0x80 gives -128, and a toggled key that is up
// gives 1.
int GetKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  BYTE k = g_input.messageKeys[virtualKey];
  return (int)(int16_t)(((k & 0x80) ? 0xFF80 : 0) | (k & 1));
}

// A held key gives -32768; the toggle bit is not reported.
int GetAsyncKeyState(int virtualKey) {
  if (virtualKey < 0 || virtualKey > 255) return 0;
  return (g_input.keys[virtualKey] & 0x80) ? (int)(int16_t)0x8000 : 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_input.cursor;
  g_input.cursor = cursor;
  return old;
}

void GetCursorPos(POINT* out) {
  if (out) *out = g_input.cursorPos;
}

// Moves the stored position only; no mouse message follows.
void SetCursorPos(int x, int y) { g_input.cursorPos = POINT{x, y}; }

// The count is not clamped: from 0, two hides give -2 and then need two shows to get back.
int ShowCursor(BOOL show) { return show ? ++g_input.cursorShown : --g_input.cursorShown; }

HWND GetActiveWindow(void) { return g_input.active; }

// Zero can mean a refused handle or that no window was active before.
HWND SetActiveWindow(HWND hwnd) {
  HWND old = g_input.active;
  Window* w = Find(hwnd);
  if (!w || (w->style & WS_CHILD)) return 0;
  ActivateWindow(hwnd, WA_ACTIVE);
  return old;
}

// Sends no WM_NCHITTEST, so a window that would answer HTTRANSPARENT still counts. Unlike
// MouseTarget it gives 0, not the desktop, when nothing is hit.
HWND WindowFromPoint(POINT screenPoint) {
  std::vector<HWND> list;
  Candidates(Desktop(), screenPoint, list);
  return list.empty() ? 0 : list.front();
}
