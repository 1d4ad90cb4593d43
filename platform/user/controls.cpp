// The built-in controls in the original look: STATIC (text, icon and
// rectangles) and BUTTON (push buttons). Colours come from the parent's
// WM_CTLCOLOR answer.
#include <cstdlib>

#include "user/state.h"

namespace user {
namespace {

// Runs the static and button controls as ordinary window procedures whose own state is one window
// word: the icon of a static, or the state bits of a button. Input to a button changes its bits
// through SetState, which repaints at once when they differ, and a finished press reaches the
// parent as WM_COMMAND with BN_CLICKED. Painting asks the parent for colours first and then draws
// the whole control from its style, text and word. RegisterControlClasses must run before windows
// of these classes, or dialogs, can be made.
constexpr int kStaticIcon = 0;   // window word: the icon of an SS_ICON static
constexpr int kButtonState = 0;  // window word: BST_* bits
// The state bits lie above the low two, which BM_GETCHECK reads as the check state.
constexpr WORD kPushed = 0x0004;
constexpr WORD kFocused = 0x0008;

void Redraw(HWND hwnd) {
  // Invalidating only marks the area; UpdateWindow then paints it without waiting for the message
  // loop, so a press shows while the mouse is still down.
  InvalidateRect(hwnd, nullptr, TRUE);
  UpdateWindow(hwnd);
}

// WM_CTLCOLOR to the parent; the default colours when it gives no brush.
HBRUSH ControlColor(HWND control, HDC dc, int kind) {
  Window* w = Find(control);
  HWND parent = w && (w->style & WS_CHILD) ? w->parent : 0;
  // The parent may also set text and background colours in the DC while it answers, so callers ask
  // before they draw text.
  HBRUSH brush =
      parent ? (HBRUSH)SendMessage(parent, WM_CTLCOLOR, dc, MAKELPARAM(control, kind)) : 0;
  if (brush) return brush;
  return (HBRUSH)DefWindowProc(control, WM_CTLCOLOR, dc, MAKELPARAM(control, kind));
}

// "#123" names a resource by number.
LPCSTR ResourceName(const std::string& text) {
  // "#12" gives resource 12, while a lone "#" is taken as a name. Otherwise the result points into
  // the given string and is good only as long as that string is unchanged.
  if (text.size() > 1 && text[0] == '#') return MAKEINTRESOURCE(std::atoi(text.c_str() + 1));
  return text.c_str();
}

void PaintStatic(HWND hwnd, Window* w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  // The low four bits of the style are one number that picks the kind, not separate flags.
  DWORD kind = w->style & 0x0F;
  switch (kind) {
    case SS_BLACKRECT:
      FillSolid(dc, r, GetSysColor(COLOR_WINDOWFRAME));
      break;
    case SS_GRAYRECT:
      FillSolid(dc, r, GetSysColor(COLOR_BACKGROUND));
      break;
    case SS_WHITERECT:
      FillSolid(dc, r, GetSysColor(COLOR_WINDOW));
      break;
    case SS_BLACKFRAME:
      FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
      break;
    default: {
      HBRUSH brush = ControlColor(hwnd, dc, CTLCOLOR_STATIC);
      if (brush) FillRect(dc, &r, brush);
      if (kind == SS_ICON) {
        if (HICON icon = GetWindowWord(hwnd, kStaticIcon)) DrawIcon(dc, 0, 0, icon);
        break;
      }
      UINT format = kind == SS_CENTER   ? DT_CENTER | DT_WORDBREAK
                    : kind == SS_RIGHT  ? DT_RIGHT | DT_WORDBREAK
                    : kind == SS_SIMPLE ? DT_LEFT | DT_SINGLELINE
                                        : DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS;
      if (w->style & SS_NOPREFIX) format |= DT_NOPREFIX;
      // This comes after ControlColor, because the parent's answer may have set a text colour that
      // the grey has to replace.
      if (w->style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
      DrawText(dc, w->text.c_str(), (int)w->text.size(), &r, format);
    }
  }
  EndPaint(hwnd, &ps);
}

LRESULT StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_CREATE:
      // The text of an icon static names the icon's resource and is not drawn. Once the icon
      // loads, the window takes the system icon size, whatever size it was created with.
      if ((w->style & 0x0F) == SS_ICON && !w->text.empty()) {
        HICON icon = LoadIcon(w->instance, ResourceName(w->text));
        SetWindowWord(hwnd, kStaticIcon, icon);
        if (icon)
          SetWindowPos(hwnd, 0, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      }
      return 0;
    case WM_PAINT:
      PaintStatic(hwnd, w);
      return 0;
    case WM_ERASEBKGND:
      // Claims the background is erased without touching it, which spares a flash before WM_PAINT.
      // A black frame therefore leaves its inside as it was.
      return 1;
    case WM_NCHITTEST:
      // Lets the mouse pass through to the window beneath, so a label does not take clicks.
      return HTTRANSPARENT;
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETTEXT:
      // The default procedure stores the new text first, since the repaint reads it from the
      // window.
      DefWindowProc(hwnd, message, wParam, lParam);
      Redraw(hwnd);
      return TRUE;
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case STM_SETICON: {
      WORD old = SetWindowWord(hwnd, kStaticIcon, wParam);
      Redraw(hwnd);
      return old;
    }
    case STM_GETICON:
      return GetWindowWord(hwnd, kStaticIcon);
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

bool IsDefault(const Window* w) { return (w->style & 0x0F) == BS_DEFPUSHBUTTON; }

// Right and bottom are exclusive, as in other rectangles, hence the - 1. With left 10 and right
// 20, dots fall at x = 10, 12, 14, 16 and 18.
void DottedFrame(HDC dc, const RECT& r) {
  for (int x = r.left; x < r.right; x += 2) {
    SetPixel(dc, x, r.top, RGB(0, 0, 0));
    SetPixel(dc, x, r.bottom - 1, RGB(0, 0, 0));
  }
  for (int y = r.top; y < r.bottom; y += 2) {
    SetPixel(dc, r.left, y, RGB(0, 0, 0));
    SetPixel(dc, r.right - 1, y, RGB(0, 0, 0));
  }
}

void PaintButton(HWND hwnd, Window* w) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (!dc) return;
  RECT r;
  GetClientRect(hwnd, &r);
  WORD state = GetWindowWord(hwnd, kButtonState);
  bool pushed = state & kPushed;
  HBRUSH brush = ControlColor(hwnd, dc, CTLCOLOR_BTN);
  if (brush) FillRect(dc, &r, brush);
  // A black outline with cut corners, doubled for the default button.
  COLORREF black = GetSysColor(COLOR_WINDOWFRAME);
  // Each side stops one pixel short of the corners, which keep the parent's brush: in a button 20
  // wide the top line covers x = 1 to 18.
  FillSolid(dc, RECT{r.left + 1, r.top, r.right - 1, r.top + 1}, black);
  FillSolid(dc, RECT{r.left + 1, r.bottom - 1, r.right - 1, r.bottom}, black);
  FillSolid(dc, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, black);
  FillSolid(dc, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, black);
  RECT face = r;
  InflateRect(&face, -1, -1);
  // The second frame takes one more pixel from each side, so the face starts 2 pixels in for a
  // default button and 1 for others.
  if (IsDefault(w)) {
    FrameRect(dc, &face, (HBRUSH)GetStockObject(BLACK_BRUSH));
    InflateRect(&face, -1, -1);
  }
  FillSolid(dc, face, GetSysColor(COLOR_BTNFACE));
  // A pressed face gets one shadow line along the top and left instead of the raised bevel, and
  // its text moves one pixel right and down.
  if (pushed)
    FillSolid(dc, RECT{face.left, face.top, face.right, face.top + 1},
              GetSysColor(COLOR_BTNSHADOW)),
        FillSolid(dc, RECT{face.left, face.top, face.left + 1, face.bottom},
                  GetSysColor(COLOR_BTNSHADOW));
  else
    DrawBevel(dc, face, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), 2);
  RECT text = face;
  if (pushed) OffsetRect(&text, 1, 1);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor((w->style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  DrawText(dc, w->text.c_str(), (int)w->text.size(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (state & kFocused) {
    // Each byte except the & of a shortcut counts as 8 pixels, the cell width of the system font.
    // "&OK" gives 16, and the dotted frame runs from cx - 10 to cx + 10.
    int width = 0;
    for (char c : w->text)
      if (c != '&') width += 8;
    int cx = (text.left + text.right) / 2, cy = (text.top + text.bottom) / 2;
    DottedFrame(dc, RECT{cx - width / 2 - 2, cy - 9, cx + (width + 1) / 2 + 2, cy + 9});
  }
  EndPaint(hwnd, &ps);
}

void SetState(HWND hwnd, WORD bits, bool on) {
  WORD state = GetWindowWord(hwnd, kButtonState);
  WORD now = on ? (WORD)(state | bits) : (WORD)(state & ~bits);
  // Mouse moves during a press call this again and again; without this test each of them would
  // repaint the button.
  if (now == state) return;
  SetWindowWord(hwnd, kButtonState, now);
  Redraw(hwnd);
}

void Clicked(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !(w->style & WS_CHILD)) return;
  SendMessage(w->parent, WM_COMMAND, w->id, MAKELPARAM(hwnd, BN_CLICKED));
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_PAINT:
      PaintButton(hwnd, w);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_GETDLGCODE:
      return DLGC_BUTTON | (IsDefault(w) ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so the second press of a fast pair arrives as a double click and
    // has to count as a press too.
    case WM_LBUTTONDBLCLK:
      // With the capture, moves and the release arrive even when the mouse has left the button.
      SetCapture(hwnd);
      SetFocus(hwnd);
      SetState(hwnd, kPushed, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == hwnd) {
        RECT r;
        GetClientRect(hwnd, &r);
        // The words are read as signed, because positions left of or above the button are negative
        // while the capture is held.
        POINT p{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)};
        SetState(hwnd, kPushed, PtInRect(&r, p));
      }
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() == hwnd) {
        ReleaseCapture();
        // The bit is read before it is cleared: a release outside the button finds it already off
        // and sends no click. Clicked comes last because the parent's handler may destroy the
        // button.
        bool was = GetWindowWord(hwnd, kButtonState) & kPushed;
        SetState(hwnd, kPushed, false);
        if (was) Clicked(hwnd);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) SetState(hwnd, kPushed, true);
      return 0;
    case WM_KEYUP:
      // A space released here but pressed elsewhere finds no pushed bit and does not click.
      if (wParam == VK_SPACE && (GetWindowWord(hwnd, kButtonState) & kPushed)) {
        SetState(hwnd, kPushed, false);
        Clicked(hwnd);
      }
      return 0;
    case WM_SETFOCUS:
      SetState(hwnd, kFocused, true);
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus cancels a press: capture and pushed bit both go, so the later release
      // sends nothing.
      if (GetCapture() == hwnd) ReleaseCapture();
      SetState(hwnd, kFocused | kPushed, false);
      return 0;
    case WM_ENABLE:
      Redraw(hwnd);
      return 0;
    case WM_SETTEXT:
      DefWindowProc(hwnd, message, wParam, lParam);
      Redraw(hwnd);
      return TRUE;
    case BM_SETSTYLE:
      // Only the low word, which holds the button's own style, is replaced; the WS_ bits above it
      // stay. 0x50010001 with wParam 0 becomes 0x50010000.
      w->style = (w->style & ~0xFFFFul) | (wParam & 0xFFFF);
      if (lParam) Redraw(hwnd);
      return 0;
    case BM_SETSTATE:
      SetState(hwnd, kPushed, wParam != 0);
      return 0;
    case BM_GETSTATE:
      return GetWindowWord(hwnd, kButtonState);
    case BM_GETCHECK:
      return GetWindowWord(hwnd, kButtonState) & 3;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

void RegisterControlClasses() {
  HCURSOR arrow = LoadCursor(0, IDC_ARROW);
  // The 2 extra bytes are the one window word that each of these two controls uses.
  RegisterSystemClass("STATIC", 0, StaticProc, 2, arrow, 0);
  RegisterSystemClass("BUTTON", CS_DBLCLKS, ButtonProc, 2, arrow, 0);
  // There is no class brush: DefDlgProc erases with the brush that WM_CTLCOLOR gives.
  RegisterSystemClass(kDialogClass, CS_SAVEBITS, DefDlgProc, kDialogClassExtra, arrow, 0);
}

}  // namespace user
