// The host message protocol: the main window procedure, attachment to a host
// window through the DESKTOPPROC subclass, showing files and the About box.
#include "anim/anim.h"
#include "app/app.h"
#include "controls/controls.h"
#include "picture/picture.h"
#include "services/services.h"

HWND hHostWnd;
WORD bAttached;
FARPROC lpfnDesktopProc;
WNDPROC lpfnHostWndProc;
FARPROC lpfnAboutProc;

LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnCreateMain(hwnd);
      return 0;
    case WM_DESTROY:
      // After a fatal error everything has been released already.
      if (!IsFatalError()) PostQuitMessage(ShutdownInstance(hwnd, 0));
      return 0;
    case WM_SYSCOMMAND:
      if (wParam != IDM_ABOUT) break;
      ShowAboutBox(hwnd);
      return 0;
    case WM_TIMER:
      OnOverlayTimer(hwnd);
      return 0;
    case HM_ATTACH:
      // A handle that names no window, or the screen window itself, is ignored.
      if (!IsWindow(wParam) || wParam == hScreenWnd) return 0;
      if (bAttached) DetachFromHost();
      bAttached = 1;
      hHostWnd = wParam;
      AttachToHost();
      return 0;
    case HM_SHOWFILE:
      OnShowFile(hwnd, (LPCSTR)lParam);
      return 0;
    case HM_CLOSE:
      if (bAttached) DetachFromHost();
      PostMessage(hMainWnd, WM_CLOSE, 0, 0);
      return 0;
    case HM_GETWIDTH:
      return GetPictureWidth();
    case HM_GETHEIGHT:
      return GetPictureHeight();
    case HM_ABOUT:
      if (hHostWnd) ShowAboutBox(hHostWnd);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

LRESULT DESKTOPPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_DESTROY:
      if (bAttached) DetachFromHost();
      PostMessage(hMainWnd, WM_CLOSE, 0, 0);
      break;
    case WM_SIZE:
      MoveWindow(hScreenWnd, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      return 0;
    case WM_ACTIVATE:
      if (wParam) {
        RedrawScreenNow(hScreenWnd);
        ValidateRect(hScreenWnd, 0);
      }
      return 0;
    case WM_SETFOCUS:
      SetFocus(hScreenWnd);
      return 0;
    case WM_PALETTECHANGED:
      OnScreenPaletteChanged(hwnd, wParam, hCurrentPalette);
      return 0;
  }
  return CallWindowProc(lpfnHostWndProc, hwnd, message, wParam, lParam);
}

static void CoverClientArea(HWND hParent) {
  RECT rc;
  GetClientRect(hParent, &rc);
  MoveWindow(hScreenWnd, rc.left, rc.top, rc.right, rc.bottom, TRUE);
}

// Without a procedure instance the host window is left alone and the state
// goes back to detached.
void AttachToHost(void) {
  if (lpfnDesktopProc) return;
  lpfnHostWndProc = (WNDPROC)GetWindowLong(hHostWnd, GWL_WNDPROC);
  lpfnDesktopProc = MakeProcInstance((FARPROC)DESKTOPPROC, hInstance);
  if (!lpfnDesktopProc) {
    hHostWnd = 0;
    bAttached = 0;
    return;
  }
  SetWindowLong(hHostWnd, GWL_WNDPROC, (LONG_PTR)lpfnDesktopProc);
  SetParent(hScreenWnd, hHostWnd);
  CoverClientArea(hHostWnd);
}

void DetachFromHost(void) {
  if (!lpfnDesktopProc) return;
  SetParent(hScreenWnd, hMainWnd);
  CoverClientArea(hMainWnd);
  SetWindowLong(hHostWnd, GWL_WNDPROC, (LONG_PTR)lpfnHostWndProc);
  FreeProcInstance(lpfnDesktopProc);
  InvalidateRect(hHostWnd, 0, TRUE);
  UpdateWindow(hHostWnd);
  lpfnDesktopProc = 0;
  hHostWnd = 0;
  bAttached = 0;
}

// A null path, and a path whose directory or name part is longer than 127
// characters, is refused: nothing is loaded and the title stays. A title
// longer than 127 characters is cut.
void OnShowFile(HWND hwnd, LPCSTR lpszPath) {
  char szDir[SHOWFILE_PART_SIZE];
  char szName[SHOWFILE_PART_SIZE];
  char szTitle[SHOWFILE_PART_SIZE];
  if (!bAttached || !lpszPath) return;
  int nLength = lstrlen(lpszPath);
  if (nLength > 2 * (SHOWFILE_PART_SIZE - 1)) return;
  int16_t nPos = FindLastChar(lpszPath, '\\');
  if (nPos + 1 > SHOWFILE_PART_SIZE - 1 || nLength - (nPos + 1) > SHOWFILE_PART_SIZE - 1) return;
  bDrawOnCurrent = 0;
  if (nPos == -1) {
    szDir[0] = 0;
    lstrcpy(szName, lpszPath);
  } else {
    lstrcpy(szDir, LeftText(lpszPath, nPos + 1));
    lstrcpy(szName, MidText(lpszPath, nPos + 1, SHOWFILE_PART_SIZE - 1));
  }
  LoadAndShowPicture(hwnd, szDir, szName);
  if (IsShutDown()) return;  // closed inside one of the load's boxes
  UpdateWindow(hHostWnd);
  InvalidateRect(hScreenWnd, 0, TRUE);
  UpdateWindow(hScreenWnd);
  lstrcpy(szTitle, LeftText(ConcatText(TITLE_PREFIX, szName), SHOWFILE_PART_SIZE - 1));
  SetWindowText(hMainWnd, szTitle);
}

static BOOL GetPictureSize(BITMAP* lpbm) {
  if (!hCurrentBitmap) return FALSE;
  return GetObject(hCurrentBitmap, sizeof(BITMAP), lpbm) != 0;
}

WORD GetPictureWidth(void) {
  BITMAP bm;
  return GetPictureSize(&bm) ? (WORD)bm.bmWidth : 0;
}

WORD GetPictureHeight(void) {
  BITMAP bm;
  return GetPictureSize(&bm) ? (WORD)bm.bmHeight : 0;
}

// One About box at a time: a request that arrives while one is open (from a
// nested message loop) is ignored.
void ShowAboutBox(HWND hOwner) {
  if (lpfnAboutProc) return;
  SetAboutTexts(ABOUT_VERSION, DORVIK_NOTICE_TEXT);
  lpfnAboutProc = MakeProcInstance((FARPROC)ABOUTPROC, hInstance);
  if (!lpfnAboutProc) return;
  DialogBox(hInstance, ABOUT_DIALOG_NAME, hOwner, (DLGPROC)lpfnAboutProc);
  FreeProcInstance(lpfnAboutProc);
  lpfnAboutProc = 0;
}
