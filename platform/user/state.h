// USER's internal state: classes, the window tree and the helpers that the
// parts of USER share. Windows are kept by handle; every pointer obtained from
// Find is valid only until the next call that may destroy windows.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gdi/region.h"
#include "win16/kernel.h"
#include "win16/resources.h"
#include "win16/user.h"

namespace user {

struct ClassInfo {
  std::string name;
  HINSTANCE instance = 0;                   // 0 for the system's own classes
  const RESOURCE_MODULE* module = nullptr;  // of the instance, when it is a loaded module
  UINT style = 0;
  WNDPROC proc = nullptr;
  int wndExtra = 0;
  HICON icon = 0;
  HCURSOR cursor = 0;
  HBRUSH background = 0;
  std::string menuName;
  bool hasMenuName = false;
  ATOM atom = 0;
  bool system = false;
  std::vector<uint8_t> extra;
  int windows = 0;  // live windows of the class
};

struct ScrollBar {
  int min = 0;
  int max = 0;
  int pos = 0;
};

struct Window {
  HWND hwnd = 0;
  std::shared_ptr<ClassInfo> cls;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = 0;  // 0 only for the desktop
  HWND owner = 0;
  std::vector<HWND> children;  // top of the z-order first
  RECT rect{};                 // in the parent's client coordinates
  RECT client{};               // in the parent's client coordinates
  RECT restore{};              // the place to go back to from WS_MAXIMIZE
  std::string text;
  WNDPROC proc = nullptr;
  HINSTANCE instance = 0;
  WORD id = 0;
  std::vector<uint8_t> extra;
  gdi::Region update;  // client coordinates
  bool erase = false;
  bool ncDirty = false;
  bool destroying = false;
  ScrollBar bars[2];  // SB_HORZ, SB_VERT
  HMENU sysMenu = 0;
  // VisibleRegion's last answers (client area, whole window) and the
  // WindowsGeneration they were computed in.
  mutable gdi::Region visible[2];
  mutable uint64_t visibleGeneration[2] = {0, 0};
};

// ---- The window table (windows.cpp) ----
// Raised by every change of the tree, a window's place, size or style: what
// is computed from them (visible regions) is computed anew after it.
void WindowsChanged();
uint64_t WindowsGeneration();
Window* Find(HWND hwnd);
Window* Desktop();
HWND DesktopHandle();
bool IsDescendant(HWND ancestor, HWND hwnd);  // true for hwnd == ancestor too
bool ReallyVisible(const Window* w);          // it and all its parents
HWND TopLevelOf(HWND hwnd);                   // the child of the desktop above hwnd
std::vector<HWND> AllWindows(HWND root = 0);  // root (0: the desktop) and its descendants, depth
                                              // first, parents before children
// Creation without the fault check, for windows that USER makes itself.
HWND CreateWindowInternal(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                          void* param);
void StartWindows(int screenWidth, int screenHeight);
void ResizeDesktop(int screenWidth, int screenHeight);
void FinishWindows();
// Recomputes the client area after a frame change (scroll bars appearing).
void RecalcFrame(HWND hwnd);
// Screen position of the client area's (0, 0) and of the window's corner.
POINT ClientOrigin(const Window* w);
POINT WindowOrigin(const Window* w);
RECT ScreenWindowRect(const Window* w);
RECT ScreenClientRect(const Window* w);

// ---- Classes (classes.cpp) ----
std::shared_ptr<ClassInfo> FindClass(HINSTANCE instance, LPCSTR name);
void RegisterSystemClass(LPCSTR name, UINT style, WNDPROC proc, int wndExtra, HCURSOR cursor,
                         HBRUSH background);
void FinishClasses();
// Unregisters the classes of a released module that have no windows left.
void ReleaseClassesOf(const RESOURCE_MODULE* module);

// ---- Messages (queue.cpp) ----
using KeyStates = std::array<BYTE, 256>;  // per virtual key: 0x80 while down, 0x01 toggled
LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Posts a key or mouse message that carries the key state of now: retrieving
// it makes that state the one GetKeyState reports.
BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void RemoveMessagesOf(HWND hwnd);
void StartQueue();
bool QueueReady();  // posted, quit, paint or due timer

// ---- Timers (timers.cpp) ----
void KillTimersOf(HWND hwnd);
// The earliest due timer: fills msg (and re-arms it when remove is set).
bool TakeDueTimer(HWND filter, MSG* msg, bool remove);
bool TimerCallbackLive(HWND hwnd, UINT id, TIMERPROC proc);
void FinishTimers();

// ---- Hooks (hooks.cpp) ----
void CallSendHooks(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void FinishHooks();

// ---- Painting (paint.cpp) ----
// The region a DC of the window may draw in (screen coordinates).
const gdi::Region& VisibleRegion(const Window* w, bool clientOnly);  // until windows change
// The screen area that the window and its children take (what moving or
// hiding it uncovers).
gdi::Region ShownArea(const Window* w);
// Every window invalidates the part of a screen area that it shows (erase on).
void RepaintScreenArea(const gdi::Region& area);
// Invalidates the whole client and frame of w and of its visible children.
void RepaintWindowTree(Window* w);
void ClearUpdate(Window* w);  // w and its children
// The first window, parents first, whose WM_PAINT is due.
HWND NextPaintWindow(HWND filter);
void UpdateDCGeometry();  // after any change of windows on the screen
// DCs that USER opens for its own drawing (no planned failures).
HDC OpenWindowDC(HWND hwnd, bool client);
void CloseWindowDC(HDC dc);
void MarkFrameDirty(Window* w);   // its WM_NCPAINT is due
void ClearFrameDirty(Window* w);  // no longer due (painted, hidden or destroyed)
void SendNcPaints();              // WM_NCPAINT to every window whose frame is dirty
void FinishPaint();

// ---- Non-client area and scroll bars (nonclient.cpp) ----
RECT ClientFromWindowRect(const Window* w, const RECT& rect);  // the frame's insets
void PaintFrame(HWND hwnd);
int HitTest(const Window* w, POINT screen);
void BeginScrollTracking(HWND hwnd, int bar, POINT screen);
bool ScrollTracking();
void EndScrollTracking();  // without messages, when the run ends
void TrackScrollMouse(UINT message, POINT screen);
HBRUSH SysColorBrush(int index);  // a stock brush when there is one, else 0

// ---- Input (input.cpp) ----
const KeyStates& AsyncKeyStates();
// GetKeyState answers from these: the state an input message carries.
void SetMessageKeyStates(const KeyStates& keys);
void ForgetWindowInput(HWND hwnd);  // focus, capture, activation of a dying window
void ActivateWindow(HWND hwnd, int how);
void ActivateAnother(HWND leaving);
void StartInput();

// ---- Menus (menus.cpp) ----
void DestroyMenuOf(Window* w);
void OpenSystemMenu(HWND hwnd);
bool MenuTakesKey(int virtualKey, bool down);  // true while a popup menu is open
void CloseMenuOutside(POINT screen);
void FinishMenus();

// ---- Dialogs and controls ----
LRESULT DefDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// A hidden dialog window with its controls, or 0.
HWND CreateDialogFromTemplate(HINSTANCE instance, const RESOURCE_DIALOG* t, HWND owner,
                              DLGPROC proc);
// WM_INITDIALOG, show, the modal loop with the owner disabled, destruction.
int RunModal(HWND dialog, HWND owner, LPARAM param);
// Whether the stack has room for one more modal loop and the work done inside
// it. A box or dialog opened inside as many others as the stack holds fails
// as one that cannot be made (MessageBox 0, DialogBox -1) instead of
// overflowing the stack.
bool RoomForModalLoop();
void RegisterControlClasses();
void FinishDialogs();
void FinishMessageBoxes();
void FinishIcons();
// A system icon (IDI_*) of its own, which the caller destroys.
HICON CreateSystemIcon(LPCSTR name);

// ---- Painting helpers shared by the frame, controls and boxes ----
int TextWidth(const std::string& cp932);  // system font: 8 pixels a byte
void FillSolid(HDC dc, const RECT& r, COLORREF color);
void DrawBevel(HDC dc, const RECT& r, COLORREF light, COLORREF dark, int width);

constexpr uint32_t kDoubleClickMs = 500;  // presses closer than this make a double click
constexpr int kDialogClassExtra = 30;     // DLGWINDOWEXTRA
extern const char kDialogClass[];         // "#32770"

}  // namespace user
