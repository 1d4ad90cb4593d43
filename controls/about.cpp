// The About box: its dialog procedure, the colours of its controls, and the
// subclass of the dialog window that draws a raised bevel after every paint.
#include "app/app.h"
#include "controls/controls.h"
#include "services/services.h"

char szVersionText[VERSION_TEXT_SIZE];
char szNoticeText[NOTICE_TEXT_SIZE];
WNDPROC lpfnSavedDlgProc;
FARPROC lpfnDlgFrameProc;

#define VERSION_JOINER " version "

// Copies at most nSize - 1 bytes of lpszSource, never splitting a
// double-byte character.
static void CopyTextCut(LPSTR lpszDest, LPCSTR lpszSource, int16_t nSize) {
  LPCSTR lpEnd = lpszSource;
  LPCSTR lpNext;
  int16_t n;

  while (*lpEnd != '\0') {
    lpNext = AnsiNext(lpEnd);
    if (lpNext - lpszSource > nSize - 1) break;
    lpEnd = lpNext;
  }
  n = (int16_t)(lpEnd - lpszSource);
  if (n > nSize - 1) n = nSize - 1;  // already so; lets the compiler see the bound
  for (int16_t i = 0; i < n; i++) lpszDest[i] = lpszSource[i];
  lpszDest[n] = '\0';
}

// Texts longer than their buffers (5 and 39 bytes) are cut.
void SetAboutTexts(LPCSTR lpszVersion, LPCSTR lpszNotice) {
  CopyTextCut(szVersionText, lpszVersion, VERSION_TEXT_SIZE);
  CopyTextCut(szNoticeText, lpszNotice, NOTICE_TEXT_SIZE);
}

HBRUSH AboutCtlColor(HDC hdc, int16_t nType) {
  HBRUSH hbr;

  if (nType == CTLCOLOR_MSGBOX || nType == CTLCOLOR_EDIT) return 0;
  SetBkMode(hdc, TRANSPARENT);
  hbr = nType == CTLCOLOR_DLG ? hbrPattern : (HBRUSH)GetStockObject(LTGRAY_BRUSH);
  SetBkColor(hdc, RGB(192, 192, 192));
  SetTextColor(hdc, RGB(0, 0, 0));
  return hbr;
}

// Puts the dialog's own procedure back and frees the bevel's procedure instance.
static void RemoveFrameSubclass(HWND hDlg) {
  if (lpfnSavedDlgProc != 0) SetWindowLong(hDlg, GWL_WNDPROC, (LONG_PTR)lpfnSavedDlgProc);
  if (lpfnDlgFrameProc != 0) FreeProcInstance(lpfnDlgFrameProc);
  lpfnSavedDlgProc = 0;
  lpfnDlgFrameProc = 0;
}

static void InstallFrameSubclass(HWND hDlg) {
  lpfnSavedDlgProc = 0;
  lpfnDlgFrameProc = 0;
  lpfnSavedDlgProc = (WNDPROC)GetWindowLong(hDlg, GWL_WNDPROC);
  if (lpfnSavedDlgProc == 0) return;
  lpfnDlgFrameProc = MakeProcInstance((FARPROC)KELDLGPROC, hInstance);
  if (lpfnDlgFrameProc != 0) SetWindowLong(hDlg, GWL_WNDPROC, (LONG_PTR)lpfnDlgFrameProc);
}

static void OnInitAbout(HWND hDlg) {
  // The title is cut so that the joiner and the version always fit.
  LoadString(hInstance, IDS_APP_CAPTION, szTextBuffer,
             TEXT_BUFFER_SIZE - (int)sizeof(VERSION_JOINER) - (VERSION_TEXT_SIZE - 1));
  lstrcat(szTextBuffer, VERSION_JOINER);
  lstrcat(szTextBuffer, szVersionText);
  SetDlgItemText(hDlg, IDC_ABOUT_VERSION, szTextBuffer);

  if (GetDlgItem(hDlg, IDC_ABOUT_NOTICE) == 0) {
    ShowMessageBox1(hDlg, IDS_MISSING_RESOURCE, (LONG_PTR)ABOUT_DIALOG_NAME, 1, MB_ICONHAND);
    rtl_exit(ABOUT_EXIT_STATUS);
  }
  lstrcpy(szTextBuffer, szNoticeText);
  SetDlgItemText(hDlg, IDC_ABOUT_NOTICE, szTextBuffer);

  InstallFrameSubclass(hDlg);
}

BOOL ABOUTPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLOR:
      return (BOOL)AboutCtlColor((HDC)wParam, (int16_t)HIWORD(lParam));
    case WM_INITDIALOG:
      OnInitAbout(hDlg);
      return TRUE;
    case WM_COMMAND:
      if (wParam != IDOK && wParam != IDCANCEL) return FALSE;
      EndDialog(hDlg, wParam);
      RemoveFrameSubclass(hDlg);
      return TRUE;
  }
  return FALSE;
}

// The two-pixel raised bevel around the client area: white above and left,
// shadow gray below and right.
static void DrawDialogBevel(HWND hwnd) {
  HPEN hpenGray = CreatePen(PS_SOLID, 1, RGB(127, 127, 127));
  HDC hdc = GetDC(hwnd);
  HPEN hpenOld;
  RECT rc;

  if (hdc != 0) {
    GetClientRect(hwnd, &rc);
    hpenOld = (HPEN)SelectObject(hdc, GetStockObject(WHITE_PEN));
    MoveTo(hdc, rc.left, rc.bottom);
    LineTo(hdc, rc.left, rc.top);
    LineTo(hdc, rc.right, rc.top);
    MoveTo(hdc, rc.left + 1, rc.bottom - 1);
    LineTo(hdc, rc.left + 1, rc.top + 1);
    LineTo(hdc, rc.right - 1, rc.top + 1);

    SelectObject(hdc, hpenGray);
    MoveTo(hdc, rc.right - 1, rc.top + 1);
    LineTo(hdc, rc.right - 1, rc.bottom - 1);
    LineTo(hdc, rc.left, rc.bottom - 1);
    MoveTo(hdc, rc.right - 2, rc.top + 2);
    LineTo(hdc, rc.right - 2, rc.bottom - 2);
    LineTo(hdc, rc.left + 1, rc.bottom - 2);

    SelectObject(hdc, hpenOld);
    ReleaseDC(hwnd, hdc);
  }
  DeleteObject(hpenGray);
}

// A dialog destroyed without ending through OK or Cancel (its owner went
// away) takes the subclass down with it, so its procedure instance is freed.
LRESULT KELDLGPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT lResult;

  if (message == WM_SIZE) {
    InvalidateRect(hwnd, NULL, TRUE);
    UpdateWindow(hwnd);
  }
  lResult = CallWindowProc(lpfnSavedDlgProc, hwnd, message, wParam, lParam);
  if (message == WM_DESTROY && lpfnDlgFrameProc != 0) RemoveFrameSubclass(hwnd);
  if (message != WM_PAINT) return lResult;
  DrawDialogBevel(hwnd);
  return 0;
}
