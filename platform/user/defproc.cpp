// The default window procedure: texts, the frame, hit testing, erasing with
// the class brush, cursors, activation and the system commands.
#include <cstring>

#include "user/state.h"
#include "win16/run.h"

namespace user {
namespace {

// Answers the messages that a window's own procedure passes on, often by sending a further message
// so that the procedure can step in at each stage. Alt+F4, for example, becomes WM_SYSCOMMAND with
// SC_CLOSE, then WM_CLOSE, and only then DestroyWindow. Presses on the frame likewise turn into
// scroll tracking, the system menu or a system command. Child windows let their parent answer
// first for the cursor and for activation. Mouse positions are unpacked as signed 16-bit values,
// so points left of or above the screen stay negative.
POINT PointOf(LPARAM lParam) { return POINT{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)}; }

// Class backgrounds of 1 to COLOR_BTNHIGHLIGHT + 1 name system colours;
// real brush handles lie above that range.
void EraseWithClassBrush(Window* w, HDC dc, LRESULT* handled) {
  HBRUSH brush = w->cls->background;
  *handled = 0;
  if (!brush) return;
  RECT r;
  // Only the clip box is filled, so an erase costs no more than the part being repainted.
  GetClipBox(dc, &r);
  // The value is one above the colour's index because 0 means no brush: COLOR_WINDOW + 1 fills
  // with COLOR_WINDOW.
  if (brush <= COLOR_BTNHIGHLIGHT + 1)
    FillSolid(dc, r, GetSysColor(brush - 1));
  else
    FillRect(dc, &r, brush);
  *handled = 1;
}

LRESULT SysCommand(HWND hwnd, Window* w, WPARAM command) {
  // The low four bits of a system command are not part of its number: 0xF063 counts as 0xF060,
  // SC_CLOSE.
  switch (command & 0xFFF0) {
    case SC_CLOSE:
      SendMessage(hwnd, WM_CLOSE, 0, 0);
      break;
    case SC_MAXIMIZE:
      // The window takes the whole screen; SC_RESTORE brings its place back.
      if (!(w->style & WS_MAXIMIZE) && !(w->style & WS_CHILD)) {
        // The place is saved before the move changes it, and the style test above keeps a second
        // SC_MAXIMIZE from saving the full screen as the place to restore.
        w->restore = w->rect;
        w->style |= WS_MAXIMIZE;
        MoveWindow(hwnd, 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), TRUE);
      }
      break;
    case SC_RESTORE:
      if (w->style & WS_MAXIMIZE) {
        w->style &= ~WS_MAXIMIZE;
        RECT r = w->restore;
        MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
      }
      break;
    case SC_KEYMENU:
      OpenSystemMenu(hwnd);
      break;
  }
  return 0;
}

LRESULT NcButtonDown(HWND hwnd, WPARAM hit, LPARAM lParam) {
  switch ((int16_t)hit) {
    case HTVSCROLL:
      BeginScrollTracking(hwnd, SB_VERT, PointOf(lParam));
      break;
    case HTHSCROLL:
      BeginScrollTracking(hwnd, SB_HORZ, PointOf(lParam));
      break;
    case HTSYSMENU:
      // Only a real mouse opens the popup; scripted presses of headless runs
      // stay presses (a double one still closes the window).
      if (!run::CurrentSettings().headless) OpenSystemMenu(hwnd);
      break;
    case HTMAXBUTTON: {
      Window* w = Find(hwnd);
      // The same button maximizes and restores, depending on the current state.
      WPARAM command = w && (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE;
      SendMessage(hwnd, WM_SYSCOMMAND, command, lParam);
      break;
    }
  }
  return 0;
}

LRESULT SetCursorDefault(Window* w, WPARAM wParam, LPARAM lParam) {
  if ((w->style & WS_CHILD) && Find(w->parent) && w->parent != DesktopHandle())
    if (SendMessage(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  int hit = (int16_t)LOWORD(lParam);
  UINT mouse = HIWORD(lParam);
  if (hit == HTERROR) {
    // The beep answers a button press only; plain moves over such a window stay silent.
    if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN)
      MessageBeep(0);
    return FALSE;
  }
  if (hit == HTCLIENT) {
    // FALSE leaves the cursor to the window itself when its class has none.
    if (!w->cls->cursor) return FALSE;
    SetCursor(w->cls->cursor);
    return TRUE;
  }
  SetCursor(LoadCursor(0, IDC_ARROW));
  return FALSE;
}

}  // namespace
}  // namespace user

using namespace user;

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      auto* cs = (const CREATESTRUCT*)lParam;
      // A number in place of the name is not a pointer and must not be read as text.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE:
      // The rectangle is changed in place: the window's outer rectangle comes in, its client area
      // goes out.
      if (lParam) *(RECT*)lParam = ClientFromWindowRect(w, *(RECT*)lParam);
      return 0;
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      PaintFrame(hwnd);
      return TRUE;
    case WM_NCHITTEST:
      return HitTest(w, PointOf(lParam));
    case WM_SETTEXT:
      w->text = lParam ? (const char*)lParam : "";
      // WS_CAPTION is two bits, one of them WS_BORDER, so the whole mask is compared; a window
      // with just a border has no title to repaint.
      if ((w->style & WS_CAPTION) == WS_CAPTION) PaintFrame(hwnd);
      return TRUE;
    case WM_GETTEXT: {
      // Besides the missing buffer, this stops a size of 0, for which wParam - 1 below would wrap
      // round.
      if (wParam == 0 || !lParam) return 0;
      size_t n = std::min(w->text.size(), (size_t)wParam - 1);
      std::memcpy((char*)lParam, w->text.data(), n);
      ((char*)lParam)[n] = 0;
      return (LRESULT)n;
    }
    case WM_GETTEXTLENGTH:
      return (LRESULT)w->text.size();
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      return SysCommand(hwnd, w, wParam);
    case WM_ERASEBKGND: {
      LRESULT handled;
      EraseWithClassBrush(w, (HDC)wParam, &handled);
      return handled;
    }
    case WM_SETCURSOR:
      return SetCursorDefault(w, wParam, lParam);
    case WM_MOUSEACTIVATE:
      if ((w->style & WS_CHILD) && w->parent != DesktopHandle()) {
        if (LRESULT r = SendMessage(w->parent, WM_MOUSEACTIVATE, wParam, lParam)) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized, and then it gets no focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(lParam)) SetFocus(hwnd);
      return 0;
    case WM_CTLCOLOR: {
      HDC dc = (HDC)wParam;
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      int kind = HIWORD(lParam);
      return (LRESULT)SysColorBrush(kind == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair clears the update region; without it WM_PAINT would be produced again and
      // again.
      if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      if (wParam == VK_SPACE) SendMessage(hwnd, WM_SYSCOMMAND, SC_KEYMENU, VK_SPACE);
      return 0;
    case WM_NCLBUTTONDOWN:
      return NcButtonDown(hwnd, wParam, lParam);
    case WM_NCLBUTTONDBLCLK:
      // The second press of a fast pair on a scroll bar is another press.
      if ((int16_t)wParam == HTVSCROLL || (int16_t)wParam == HTHSCROLL)
        return NcButtonDown(hwnd, wParam, lParam);
      if ((int16_t)wParam == HTSYSMENU) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
  }
  return 0;
}
