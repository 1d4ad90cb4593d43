// The frame control KelCustom: decorations that let the mouse through,
// picture frames, and push buttons whose state word ends their window text.
#include "controls/controls.h"
#include "controls/frame_paint.h"
#include "services/services.h"

WORD bButtonCapture;
RECT rcButtonCapture;

static BOOL IsButtonKind(int16_t nKind) { return nKind >= KC_BUTTON && nKind <= KC_CYAN_BUTTON; }

// Replaces the state word after the last "_" of the window text (the whole
// text when it has none) by lpszState. The control is repainted when the
// state changed, or always with bAlways.
static void SetButtonState(HWND hwnd, LPCSTR lpszState, BOOL bAlways) {
  int16_t nUnderscore;
  int16_t nLength;
  BOOL bChanged;

  GetWindowText(hwnd, szTextBuffer, TEXT_BUFFER_SIZE);
  nUnderscore = FindLastChar(szTextBuffer, '_');
  nLength = (int16_t)lstrlen(szTextBuffer);
  RightText(szTextBuffer, nLength - nUnderscore - 1);  // the old state, in szRightResult
  SetWindowText(hwnd, ConcatText(LeftText(szTextBuffer, nUnderscore + 1), lpszState));
  bChanged = lstrcmpi(lpszState, szRightResult) != 0;
  if (bAlways || bChanged) {
    InvalidateRect(hwnd, NULL, TRUE);
    UpdateWindow(hwnd);
  }
}

// Both edges of the capture rectangle count as inside; coordinates are read
// as unsigned 16-bit values, so points left of or above the button are outside.
static BOOL IsInCaptureRect(LPARAM lParam) {
  WORD x = LOWORD(lParam);
  WORD y = HIWORD(lParam);

  return x >= (WORD)rcButtonCapture.left && x <= (WORD)rcButtonCapture.right &&
         y >= (WORD)rcButtonCapture.top && y <= (WORD)rcButtonCapture.bottom;
}

static void PressButton(HWND hwnd) {
  if (bButtonCapture == 0) {
    GetClientRect(hwnd, &rcButtonCapture);
    SetCapture(hwnd);
    bButtonCapture = 1;
  }
  SetButtonState(hwnd, "DOWN", FALSE);
}

static void TrackButton(HWND hwnd, LPARAM lParam) {
  if (bButtonCapture == 0) return;
  if (IsInCaptureRect(lParam))
    SendMessage(hwnd, WM_LBUTTONDOWN, 0, 0);
  else
    SetButtonState(hwnd, "UP", FALSE);
}

static LRESULT ReleaseButton(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  int16_t nId;

  if (bButtonCapture == 0) {
    SetButtonState(hwnd, "UP", FALSE);
    return 0;
  }
  ReleaseCapture();
  bButtonCapture = 0;
  if (!IsInCaptureRect(lParam)) return DefWindowProc(hwnd, WM_LBUTTONUP, wParam, lParam);

  nId = (int16_t)GetWindowWord(hwnd, GWW_ID);
  if (nId != -1) {
    PostMessage(GetWindowWord(hwnd, GWW_HWNDPARENT), WM_COMMAND, (WPARAM)nId, 0);
    SetWindowWord(hwnd, KCW_TOGGLE, GetWindowWord(hwnd, KCW_TOGGLE) == 0 ? 1 : 0);
  }
  SetButtonState(hwnd, "UP", FALSE);
  return 0;
}

LRESULT KELCUSTOMPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  int16_t nKind = (int16_t)(GetWindowLong(hwnd, GWL_STYLE) & 0xFF);
  int16_t nId;

  switch (message) {
    case WM_NCHITTEST:
      if (nKind == KC_PICTURE || IsButtonKind(nKind)) break;
      return HTTRANSPARENT;
    case WM_PAINT:
      PaintFrameControl(hwnd, nKind);
      return 0;
    case WM_LBUTTONDBLCLK:
      nId = (int16_t)GetWindowWord(hwnd, GWW_ID);
      if (nKind == KC_PICTURE && nId != -1)
        PostMessage(GetWindowWord(hwnd, GWW_HWNDPARENT), WM_COMMAND, (WPARAM)nId, 0);
      return 0;
    case WM_ENABLE:
      if (IsButtonKind(nKind)) SetButtonState(hwnd, wParam ? "UP" : "GRAY", TRUE);
      return 0;
    case WM_LBUTTONDOWN:
      if (IsButtonKind(nKind)) PressButton(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      if (IsButtonKind(nKind)) TrackButton(hwnd, lParam);
      return 0;
    case WM_LBUTTONUP:
      if (IsButtonKind(nKind)) return ReleaseButton(hwnd, wParam, lParam);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
