// First definitions of every USER call, replaced one area at a time.
#include <cstring>

#include "user/user_run.h"
#include "win16/user.h"

// Lets code that calls USER link and run with no window system behind it: the window, message,
// menu and dialog calls keep no state and give fixed answers, mostly the value for failure or
// nothing found. The rectangle helpers do real work, since they need only their arguments. The
// functions have external linkage, so a program can hold just one definition of each: a call that
// another linked file defines, such as PostMessage in queue.cpp, has to leave this one.
DWORD GetSysColor(int) { return 0; }
ATOM RegisterClass(const WNDCLASS*) { return 0; }
BOOL UnregisterClass(LPCSTR, HINSTANCE) { return FALSE; }
BOOL GetClassInfo(HINSTANCE, LPCSTR, WNDCLASS*) { return FALSE; }
int GetClassName(HWND, LPSTR b, int n) {
  // Ends the buffer so that it reads as an empty string, matching the length 0 returned; with n of
  // 0 or less there is no room and b is not touched.
  if (n > 0) b[0] = 0;
  return 0;
}
HWND CreateWindow(LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, void*) {
  return 0;
}
HWND CreateWindowEx(DWORD, LPCSTR, LPCSTR, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE,
                    void*) {
  return 0;
}
BOOL DestroyWindow(HWND) { return FALSE; }
// No handle is a window, in step with CreateWindow returning 0. SetTimer in timers.cpp asks this
// first, so with this answer it refuses every nonzero hwnd.
BOOL IsWindow(HWND) { return FALSE; }
BOOL IsWindowVisible(HWND) { return FALSE; }
BOOL IsWindowEnabled(HWND) { return FALSE; }
BOOL EnableWindow(HWND, BOOL) { return FALSE; }
BOOL IsChild(HWND, HWND) { return FALSE; }
BOOL ShowWindow(HWND, int) { return FALSE; }
BOOL MoveWindow(HWND, int, int, int, int, BOOL) { return FALSE; }
BOOL SetWindowPos(HWND, HWND, int, int, int, int, UINT) { return FALSE; }
void BringWindowToTop(HWND) {}
HWND SetParent(HWND, HWND) { return 0; }
HWND GetParent(HWND) { return 0; }
HWND GetWindow(HWND, UINT) { return 0; }
HWND GetDesktopWindow(void) { return 0; }
HWND FindWindow(LPCSTR, LPCSTR) { return 0; }
HWND WindowFromPoint(POINT) { return 0; }
HWND ChildWindowFromPoint(HWND, POINT) { return 0; }
// The rectangle is written whatever the handle, so a caller that ignores the window's absence
// still reads defined values.
void GetClientRect(HWND, RECT* r) { *r = RECT{0, 0, 0, 0}; }
void GetWindowRect(HWND, RECT* r) { *r = RECT{0, 0, 0, 0}; }
// The point stays as it is, which makes client and screen coordinates the same.
void ClientToScreen(HWND, POINT*) {}
void ScreenToClient(HWND, POINT*) {}
void SetWindowText(HWND, LPCSTR) {}
int GetWindowText(HWND, LPSTR b, int n) {
  if (n > 0) b[0] = 0;
  return 0;
}
int GetWindowTextLength(HWND) { return 0; }
WORD GetWindowWord(HWND, int) { return 0; }
WORD SetWindowWord(HWND, int, WORD) { return 0; }
LONG_PTR GetWindowLong(HWND, int) { return 0; }
LONG_PTR SetWindowLong(HWND, int, LONG_PTR) { return 0; }
WORD GetClassWord(HWND, int) { return 0; }
// The procedure passed in is not called, so a subclass that forwards messages here gets 0 back.
LRESULT CallWindowProc(WNDPROC, HWND, UINT, WPARAM, LPARAM) { return 0; }
int GetSystemMetrics(int) { return 0; }
HWND GetActiveWindow(void) { return 0; }
HWND SetActiveWindow(HWND) { return 0; }

BOOL PostMessage(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
LRESULT SendMessage(HWND, UINT, WPARAM, LPARAM) { return 0; }
void PostQuitMessage(int) {}
// FALSE is what a message loop takes for WM_QUIT, so the loop ends at once instead of waiting. The
// MSG is not written, so its wParam holds no exit code.
BOOL GetMessage(MSG*, HWND, UINT, UINT) { return FALSE; }
BOOL PeekMessage(MSG*, HWND, UINT, UINT, UINT) { return FALSE; }
BOOL TranslateMessage(const MSG*) { return FALSE; }
LONG DispatchMessage(const MSG*) { return 0; }
LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) { return 0; }
DWORD GetMessagePos(void) { return 0; }
LONG GetMessageTime(void) { return 0; }
BOOL InSendMessage(void) { return FALSE; }

HDC BeginPaint(HWND, PAINTSTRUCT*) { return 0; }
void EndPaint(HWND, const PAINTSTRUCT*) {}
void InvalidateRect(HWND, const RECT*, BOOL) {}
void ValidateRect(HWND, const RECT*) {}
// FALSE means that nothing needs painting; the rectangle is left unwritten.
BOOL GetUpdateRect(HWND, RECT*, BOOL) { return FALSE; }
void UpdateWindow(HWND) {}
void ScrollWindow(HWND, int, int, const RECT*, const RECT*) {}
HDC GetDC(HWND) { return 0; }
HDC GetWindowDC(HWND) { return 0; }
int ReleaseDC(HWND, HDC) { return 0; }

int SetScrollPos(HWND, int, int, BOOL) { return 0; }
int GetScrollPos(HWND, int) { return 0; }
void SetScrollRange(HWND, int, int, int, BOOL) {}
// Both outputs are set, giving the empty range 0..0 that agrees with GetScrollPos.
void GetScrollRange(HWND, int, int* a, int* b) { *a = *b = 0; }
void ShowScrollBar(HWND, int, BOOL) {}

HWND SetFocus(HWND) { return 0; }
HWND GetFocus(void) { return 0; }
HWND SetCapture(HWND) { return 0; }
void ReleaseCapture(void) {}
HWND GetCapture(void) { return 0; }
// With bit 0x8000 clear every key reads as up, and with bit 0 clear as not toggled.
int GetKeyState(int) { return 0; }
HCURSOR SetCursor(HCURSOR) { return 0; }
void GetCursorPos(POINT* p) { *p = POINT{0, 0}; }
void SetCursorPos(int, int) {}
int ShowCursor(BOOL) { return 0; }
HCURSOR LoadCursor(HINSTANCE, LPCSTR) { return 0; }
HICON LoadIcon(HINSTANCE, LPCSTR) { return 0; }

// 0 is the failure value, the same one timers.cpp returns when its table is full.
UINT SetTimer(HWND, UINT, UINT, TIMERPROC) { return 0; }
BOOL KillTimer(HWND, UINT) { return FALSE; }
HHOOK SetWindowsHookEx(int, HOOKPROC, HINSTANCE, HTASK) { return 0; }
BOOL UnhookWindowsHookEx(HHOOK) { return FALSE; }
LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM) { return 0; }

HMENU GetSystemMenu(HWND, BOOL) { return 0; }
BOOL AppendMenu(HMENU, UINT, UINT, LPCSTR) { return FALSE; }
// -1 reports an error, where 0 would describe a valid menu without items.
int GetMenuItemCount(HMENU) { return -1; }
UINT GetMenuItemID(HMENU, int) { return (UINT)-1; }
int GetMenuString(HMENU, UINT, LPSTR b, int n, UINT) {
  if (n > 0) b[0] = 0;
  return 0;
}

// -1 says that the dialog could not be created, which keeps it apart from a result handed to
// EndDialog.
int DialogBox(HINSTANCE, LPCSTR, HWND, DLGPROC) { return -1; }
int DialogBoxParam(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM) { return -1; }
void EndDialog(HWND, int) {}
// FALSE leaves the message to the caller's own TranslateMessage and DispatchMessage.
BOOL IsDialogMessage(HWND, MSG*) { return FALSE; }
HWND GetDlgItem(HWND, int) { return 0; }
int GetDlgCtrlID(HWND) { return 0; }
void SetDlgItemText(HWND, int, LPCSTR) {}
int GetDlgItemText(HWND, int, LPSTR b, int n) {
  if (n > 0) b[0] = 0;
  return 0;
}
LRESULT SendDlgItemMessage(HWND, int, UINT, WPARAM, LPARAM) { return 0; }
void MapDialogRect(HWND, RECT*) {}
// The low word is the width, 8, and the high word the height, 16. A horizontal dialog unit is a
// quarter of the width and a vertical one an eighth of the height, so both come to 2 pixels.
LONG GetDialogBaseUnits(void) { return MAKELONG(8, 16); }
HWND GetNextDlgTabItem(HWND, HWND, BOOL) { return 0; }

// 0 is no button's id, since IDOK is 1, so no choice is reported.
int MessageBox(HWND, LPCSTR, LPCSTR, UINT) { return 0; }
void MessageBeep(UINT) {}

void SetRect(RECT* r, int l, int t, int rr, int b) { *r = RECT{l, t, rr, b}; }
void SetRectEmpty(RECT* r) { *r = RECT{0, 0, 0, 0}; }
void CopyRect(RECT* d, const RECT* s) { *d = *s; }
BOOL IsRectEmpty(const RECT* r) { return r->right <= r->left || r->bottom <= r->top; }
BOOL PtInRect(const RECT* r, POINT p) {
  return p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
void OffsetRect(RECT* r, int dx, int dy) {
  r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
}
void InflateRect(RECT* r, int dx, int dy) {
  r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
}
// The result is built in a local first, so d may be the same rectangle as a or b.
BOOL IntersectRect(RECT* d, const RECT* a, const RECT* b) {
  RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
         a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
  if (IsRectEmpty(&r)) r = RECT{0, 0, 0, 0};
  *d = r;
  return !IsRectEmpty(&r);
}
BOOL UnionRect(RECT* d, const RECT* a, const RECT* b) {
  if (IsRectEmpty(a)) return *d = *b, !IsRectEmpty(b);
  if (IsRectEmpty(b)) return *d = *a, TRUE;
  *d = RECT{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
            a->right > b->right ? a->right : b->right,
            a->bottom > b->bottom ? a->bottom : b->bottom};
  // Reached only when both inputs have area, so the bounding rectangle has area too.
  return TRUE;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

namespace user {
void Start(const run::Settings&) {}
void Finish() {}
// No value means that no timer is armed, which differs from a deadline of 0: the 32-bit clock can
// wrap to that.
std::optional<uint32_t> NextTimerDue() { return std::nullopt; }
bool HasReadyWork() { return false; }
// False agrees with MessageBoxOpen: there is no open box to answer.
bool AnswerOpenMessageBox(run::AnswerPolicy) { return false; }
bool MessageBoxOpen() { return false; }
void InjectMouseMove(int, int) {}
void InjectMouseButton(run::MouseButton, bool, int, int) {}
void InjectKey(int, bool) {}
}  // namespace user
