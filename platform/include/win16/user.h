// USER: classes and windows, messages, painting, non-client area and scroll
// bars, input, timers, hooks, menus, dialogs, controls and message boxes.
#pragma once

#include "win16/gdi.h"
#include "win16/types.h"

// ---- Messages -----------------------------------------------------------
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_ACTIVATEAPP 0x001C
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
// The non-client mouse codes run parallel to the client ones: WM_NCLBUTTONDOWN is WM_NCMOUSEMOVE +
// 1 just as WM_LBUTTONDOWN is WM_MOUSEMOVE + 1. Here wParam carries the hit-test code and lParam
// screen coordinates, where the client messages carry key flags and client coordinates.
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
// The system key messages are the plain ones plus 4 (0x0100 becomes 0x0104). They are sent for
// keys pressed with Alt, and for F10.
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
// One message serves all the control kinds, so a handler tells them apart by HIWORD(lParam): 6
// there is CTLCOLOR_STATIC. LOWORD(lParam) is the control's handle, which fits because handles are
// 16 bits.
#define WM_CTLCOLOR 0x0019
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_DROPFILES 0x0233
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311
// Private messages start here and mean something only to the class that receives them.
// DM_GETDEFID, STM_SETICON and BM_GETCHECK below are all 0x0400, so sending one to the wrong kind
// of window triggers a different request.
#define WM_USER 0x0400

// WM_ACTIVATE
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2
// WM_MOUSEACTIVATE
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4
// WM_SIZE
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2
// WM_CTLCOLOR kinds (high word of lParam)
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6
// Mouse key flags in wParam
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// WM_NCHITTEST
#define HTERROR (-2)
// Negative codes survive in the 32-bit LRESULT of WM_NCHITTEST but not in a 16-bit value: stored
// in a UINT or passed as wParam, -1 reads as 65535 and no longer equals HTTRANSPARENT.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
// The sizing edges and corners are consecutive, 10 to 17, so the range from HTLEFT to
// HTBOTTOMRIGHT covers exactly the sizing border. HTBORDER, 18, is a border that does not size.
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTBORDER 18

// ---- Window styles ------------------------------------------------------
#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
// Two bits, WS_BORDER | WS_DLGFRAME. A window with only a border also gives a nonzero style &
// WS_CAPTION, so a test for a caption must compare the masked value with WS_CAPTION itself.
#define WS_CAPTION 0x00C00000L
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. The bit means a caption
// button on a framed window and keyboard grouping on a dialog control, so look at the kind of
// window before reading it.
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
// Comes to 0x00CF0000. WS_OVERLAPPED is 0 and adds nothing, so an overlapped window is recognised
// by the absence of WS_POPUP and WS_CHILD, not by a bit of its own.
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD
#define WS_EX_TOPMOST 0x00000008L
#define WS_EX_ACCEPTFILES 0x00000010L

// The cast through int16_t makes this -32768. A plain 0x8000 would be 32768 in the int parameters
// of CreateWindow and would not match.
#define CW_USEDEFAULT ((int)(int16_t)0x8000)

// Class styles
#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// A plain aggregate without initialisers: a local one starts with indeterminate fields, so set or
// zero all of them before RegisterClass.
struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Extra bytes kept for each window, reached through GetWindowWord and GetWindowLong with an
  // index of 0 or more, counted in bytes.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // A brush handle, or by Windows convention a COLOR_ index plus 1: COLOR_WINDOW + 1 is 6. The 1
  // keeps COLOR_SCROLLBAR, which is 0, apart from "no brush".
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

// What lParam points to in WM_NCCREATE and WM_CREATE. The fields are CreateWindowEx's parameters
// in reverse, so cy precedes cx and y precedes x; an initialiser written in call order would mix
// them up.
struct CREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  // Signed, so a style with WS_POPUP (the top bit) is negative here. Test bits with & instead of
  // comparing sizes.
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

// Filled by BeginPaint and handed back unchanged to EndPaint. The hdc in it may be used only
// between those two calls.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};

// ShowWindow
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// GetWindowWord / GetWindowLong
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
// Needs the Long calls: a procedure is pointer-sized and would be cut by GetWindowWord. Keep the
// old value in a LONG_PTR as well, since a LONG drops the upper half of a 64-bit pointer.
#define GWL_WNDPROC (-4)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
// Offset 0 in a dialog's extra bytes. A DLGPROC returns only a BOOL saying whether it handled the
// message, so it leaves the message's actual result here. In an ordinary window index 0 is the
// class's own data.
#define DWL_MSGRESULT 0
// GetClassWord
#define GCW_HBRBACKGROUND (-10)
#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_STYLE (-26)

// GetWindow
#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// SetWindowPos
#define SWP_NOSIZE 0x0001
// The SWP_NO flags name the arguments to ignore. SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER (0x0007)
// leaves the geometry and order alone, for instance when only SWP_SHOWWINDOW matters.
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)

// GetSystemMetrics
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_DBCSENABLED 42

// System colours
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
DWORD GetSysColor(int index);

// ---- Windows -----------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);  // 0 on failure (a duplicate name too)
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* out);
int GetClassName(HWND hwnd, LPSTR buffer, int size);
// For a WS_CHILD window menuOrId is the control's id, otherwise a menu handle. The window
// procedure already receives WM_NCCREATE and WM_CREATE during this call, so it must not depend on
// a handle the caller stores from the result. Returns 0 on failure.
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, void* param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);  // TRUE if it was disabled before
BOOL IsChild(HWND parent, HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command);  // TRUE if it was visible before
// Takes a width and height, not edges: a RECT from 10 to 110 gives 100. For a child, x and y are
// relative to the parent's client area, so a result of GetWindowRect has to go through
// ScreenToClient first.
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void BringWindowToTop(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetDesktopWindow(void);
HWND FindWindow(LPCSTR className, LPCSTR title);
HWND WindowFromPoint(POINT screenPoint);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);
// left and top come back as 0, so right and bottom are the width and height.
void GetClientRect(HWND hwnd, RECT* out);
void GetWindowRect(HWND hwnd, RECT* out);  // screen coordinates
void ClientToScreen(HWND hwnd, POINT* point);
void ScreenToClient(HWND hwnd, POINT* point);
void SetWindowText(HWND hwnd, LPCSTR text);
// size counts the terminating zero, while GetWindowTextLength does not: a text of 5 bytes needs a
// size of 6. Both count bytes, and a code page 932 character may take two.
int GetWindowText(HWND hwnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND hwnd);
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);
LONG_PTR GetWindowLong(HWND hwnd, int index);
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);
WORD GetClassWord(HWND hwnd, int index);
// The way to reach a procedure replaced through GWL_WNDPROC. The saved value may be a procedure
// instance, which only the platform can call, so do not call it directly.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int GetSystemMetrics(int index);
HWND GetActiveWindow(void);
HWND SetActiveWindow(HWND hwnd);

// ---- Messages and the queue -------------------------------------------------
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the window procedure before returning, so lParam may point to a local variable. With
// PostMessage the pointer is read later and what it points to must still exist then.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Returns FALSE for WM_QUIT, which ends the usual loop. While nothing is ready it runs the idle
// handler of run.h. first and last both 0 mean no filter.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
// Returns at once, FALSE when there is no message. Without PM_REMOVE the message stays queued and
// is found again. WM_QUIT returns TRUE like any other message, so a loop built on this must check
// for it.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
// Queues a WM_CHAR for a key press that yields a character and leaves msg as it is, so the
// WM_KEYDOWN still has to be dispatched.
BOOL TranslateMessage(const MSG* msg);
LONG DispatchMessage(const MSG* msg);
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// x is in the low word and y in the high word. LOWORD and HIWORD give unsigned values, so cast to
// int16_t where a coordinate may be negative: 0xFFFF is -1.
DWORD GetMessagePos(void);
LONG GetMessageTime(void);
BOOL InSendMessage(void);

// ---- Painting -------------------------------------------------------------
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
// Must follow each BeginPaint. BeginPaint is also what clears the update region; a WM_PAINT
// handler that neither calls it nor validates the area gets WM_PAINT again and again.
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A null rect means the whole client area. Areas add up and are painted by a later WM_PAINT;
// UpdateWindow forces that paint immediately.
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
void ValidateRect(HWND hwnd, const RECT* rect);
// Call it before BeginPaint, which validates the area and leaves nothing to report.
BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL erase);
void UpdateWindow(HWND hwnd);
void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
HDC GetDC(HWND hwnd);        // client area, clipped to what is visible
HDC GetWindowDC(HWND hwnd);  // whole window
// Balances GetDC and GetWindowDC, not BeginPaint. A forgotten call shows up as a "dc" in
// LiveObjects of testing.h.
int ReleaseDC(HWND hwnd, HDC dc);

// ---- Scroll bars ------------------------------------------------------------
#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
// From here on the values are scroll codes in wParam, not bars: 0 is SB_HORZ as a bar argument but
// SB_LINEUP as a code. Up and left share a value because the message, WM_VSCROLL or WM_HSCROLL,
// gives the direction.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
// The code fills the 16-bit wParam, so for this and SB_THUMBTRACK the position comes in the low
// word of lParam.
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);  // previous position
int GetScrollPos(HWND hwnd, int bar);
// Both ends are included. For 100 lines with 20 visible the range is 0 to 80, which is 81
// positions.
void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
void ShowScrollBar(HWND hwnd, int bar, BOOL show);

// ---- Input ------------------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
// The function keys are consecutive, so key n is VK_F1 + n - 1: F10 is 0x70 + 9 = 0x79.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
HWND SetFocus(HWND hwnd);  // previous focus
HWND GetFocus(void);
// While the capture lasts, mouse positions can lie outside the client area and be negative, so
// read them as signed 16-bit values. End it with ReleaseCapture.
HWND SetCapture(HWND hwnd);
void ReleaseCapture(void);
HWND GetCapture(void);
// As of the input message last retrieved: high bit set while down, bit 0
// toggled by each press.
int GetKeyState(int virtualKey);
int GetAsyncKeyState(int virtualKey);  // now: high bit set while down
HCURSOR SetCursor(HCURSOR cursor);     // previous cursor
void GetCursorPos(POINT* out);
void SetCursorPos(int x, int y);
int ShowCursor(BOOL show);

// ---- Resources of USER ---------------------------------------------------------
#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
// The same numbers as the cursors above, 32512 to 32516. Only the choice between LoadIcon and
// LoadCursor tells them apart, and the system's own are loaded with instance 0.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);

// ---- Timers ---------------------------------------------------------------
// 0 on failure. With a callback, DispatchMessage of the WM_TIMER calls it.
UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC callback);
BOOL KillTimer(HWND hwnd, UINT id);

// ---- Hooks ------------------------------------------------------------------
#define WH_MSGFILTER (-1)
#define WH_JOURNALRECORD 0
#define WH_JOURNALPLAYBACK 1
#define WH_KEYBOARD 2
#define WH_GETMESSAGE 3
#define WH_CALLWNDPROC 4
#define WH_CBT 5
#define WH_SYSMSGFILTER 6
#define WH_MOUSE 7
#define HC_ACTION 0
// What a WH_CALLWNDPROC hook receives in lParam, in the original order.
struct CWPSTRUCT {
  // The fields run in the reverse order of a window procedure's parameters.
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
// The result is 32 bits wide, unlike the other handles; storing it in a HANDLE would cut it and
// UnhookWindowsHookEx would get a wrong value.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE instance, HTASK task);
BOOL UnhookWindowsHookEx(HHOOK hook);
// A hook procedure passes a negative code straight on through this call without acting on it.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// ---- Menus ------------------------------------------------------------------
#define MF_STRING 0x0000
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_CHECKED 0x0008
#define MF_POPUP 0x0010
#define MF_BYCOMMAND 0x0000
// Makes the item argument a position counted from 0. Without it the item is a command id, since
// MF_BYCOMMAND is 0 and cannot be tested for.
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
// Windows uses the low four bits of wParam in WM_SYSCOMMAND itself, so mask before comparing:
// 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_KEYMENU 0xF100
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text);
int GetMenuItemCount(HMENU menu);
// UINT is 16 bits here, so a "no id" result of -1 reads as 65535; compare with (UINT)-1.
UINT GetMenuItemID(HMENU menu, int position);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);

// ---- Dialogs and controls ----------------------------------------------------
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
// Modal: returns only after EndDialog, with the result given there, or -1 when the dialog cannot
// be created. initParam arrives as the lParam of WM_INITDIALOG.
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                   LPARAM initParam);
// Ends the modal loop, but the dialog procedure still runs on to its return. A modal dialog is
// closed this way and not with DestroyWindow.
void EndDialog(HWND dialog, int result);
// TRUE means the message has been dealt with; passing it on to TranslateMessage and
// DispatchMessage would handle it twice.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
// Converts dialog units to pixels in place: x times the base width / 4, y times the base height /
// 8. With base units of 8 by 16, (40, 20) becomes (80, 40).
void MapDialogRect(HWND dialog, RECT* rect);
LONG GetDialogBaseUnits(void);  // x low word, y high word
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);

// Static control styles
#define SS_LEFT 0x00000000L
#define SS_CENTER 0x00000001L
#define SS_RIGHT 0x00000002L
// The low values are a numbered kind, not flags: 3 is also SS_CENTER | SS_RIGHT. Compare the
// masked kind for equality. The button styles below work the same way.
#define SS_ICON 0x00000003L
#define SS_BLACKRECT 0x00000004L
#define SS_GRAYRECT 0x00000005L
#define SS_WHITERECT 0x00000006L
#define SS_BLACKFRAME 0x00000007L
#define SS_SIMPLE 0x0000000BL
#define SS_NOPREFIX 0x00000080L
#define STM_SETICON (WM_USER + 0)
#define STM_GETICON (WM_USER + 1)
// Button control styles, messages and notifications
#define BS_PUSHBUTTON 0x00000000L
#define BS_DEFPUSHBUTTON 0x00000001L
#define BS_CHECKBOX 0x00000002L
#define BS_AUTOCHECKBOX 0x00000003L
#define BS_OWNERDRAW 0x0000000BL
#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)
// Arrives in the high word of lParam of WM_COMMAND, with the control's handle in the low word and
// its id in wParam.
#define BN_CLICKED 0

// ---- Message boxes -----------------------------------------------------------
#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
// The style is made of separate number fields. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is
// 0x0124: this mask gives 4, MB_ICONMASK gives 0x20. Compare the masked values, as
// MB_ICONEXCLAMATION contains the bits of both MB_ICONHAND and MB_ICONQUESTION.
#define MB_TYPEMASK 0x000F
#define MB_ICONMASK 0x00F0
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);
void MessageBeep(UINT type);

// ---- Rectangles -----------------------------------------------------------
void SetRect(RECT* rect, int left, int top, int right, int bottom);
void SetRectEmpty(RECT* rect);
void CopyRect(RECT* dest, const RECT* src);
BOOL IsRectEmpty(const RECT* rect);
// left and top belong to the rectangle, right and bottom do not: (0, 0, 10, 10) contains (9, 9)
// but not (10, 10).
BOOL PtInRect(const RECT* rect, POINT point);
void OffsetRect(RECT* rect, int dx, int dy);
// Moves every side, so the size changes by twice the amount: (10, 10, 20, 20) by 2 and 3 becomes
// (8, 7, 22, 23). Negative values shrink.
void InflateRect(RECT* rect, int dx, int dy);
// FALSE, with dest made empty, when nothing overlaps. Rectangles that only touch, such as 0 to 10
// and 10 to 20, do not overlap.
BOOL IntersectRect(RECT* dest, const RECT* a, const RECT* b);
// The smallest rectangle around both, which may cover area in neither. An empty one is ignored.
BOOL UnionRect(RECT* dest, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);
