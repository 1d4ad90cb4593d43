// The logo window, centred on the screen and closing itself after its time,
// and the progress bar window whose green fill grows 2 pixels per unit.
//
// Neither procedure records its window in hwndLogo or hwndBar: whoever
// creates the window keeps its handle there; the procedures clear it when
// the window is destroyed.
#include "app/app.h"
#include "controls/controls.h"

HBITMAP hbmLogo;
BITMAP bmLogo;
WORD bLogoTimeUp;

#define LOGO_DEFAULT_WIDTH 200
#define LOGO_DEFAULT_HEIGHT 150
#define BAR_OFFSET_X 20
#define BAR_OFFSET_Y 50
#define BAR_WIDTH 232
#define BAR_HEIGHT 38
#define BAR_WELL_INSET 15  // the fill starts inside the well's 14-pixel inset edge

static void OnLogoCreate(HWND hwnd) {
  bmLogo.bmWidth = LOGO_DEFAULT_WIDTH;
  bmLogo.bmHeight = LOGO_DEFAULT_HEIGHT;
  hbmLogo = LoadBitmap(hInstance, LOGO_BITMAP_NAME);
  if (hbmLogo) GetObject(hbmLogo, sizeof(BITMAP), &bmLogo);
  MoveWindow(hwnd, (nScreenWidth - bmLogo.bmWidth) >> 1, (nScreenHeight - bmLogo.bmHeight) >> 1,
             bmLogo.bmWidth + 2, bmLogo.bmHeight + 2, FALSE);
  if (wLogoTime > 0 && SetTimer(hwnd, LOGO_TIMER_ID, wLogoTime, NULL) == 0) wLogoTime = 0;
}

static void OnLogoPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  HDC hdcMem;
  HBITMAP hbmOld;

  if (hbmLogo) {
    hdcMem = CreateCompatibleDC(hdc);
    if (hdcMem) {
      hbmOld = (HBITMAP)SelectObject(hdcMem, hbmLogo);
      BitBlt(hdc, 0, 0, bmLogo.bmWidth, bmLogo.bmHeight, hdcMem, 0, 0, SRCCOPY);
      SelectObject(hdcMem, hbmOld);
      DeleteDC(hdcMem);
    }
  }
  EndPaint(hwnd, &ps);
}

LRESULT KELLOGOPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnLogoCreate(hwnd);
      return 0;
    case WM_PAINT:
      OnLogoPaint(hwnd);
      return 0;
    case WM_TIMER:
      bLogoTimeUp = 1;
      PostMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE:
      if (wLogoTime > 0) {
        if (bLogoTimeUp == 0) return 0;  // not before its time
        KillTimer(hwnd, LOGO_TIMER_ID);
      }
      break;
    case WM_DESTROY:
      if (hbmLogo) {
        DeleteObject(hbmLogo);
        hbmLogo = 0;
      }
      hwndLogo = 0;
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The fill for nValue units, drawn over what is there.
static void DrawBarFill(HDC hdc, const RECT* prc, int16_t nValue) {
  HPEN hpenGreen = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
  HBRUSH hbrGreen = CreateSolidBrush(RGB(0, 255, 0));
  HPEN hpenOld = (HPEN)SelectObject(hdc, hpenGreen);
  HBRUSH hbrOld = (HBRUSH)SelectObject(hdc, hbrGreen);

  Rectangle(hdc, prc->left + BAR_WELL_INSET, prc->top + BAR_WELL_INSET,
            prc->left + BAR_WELL_INSET + 2 * nValue, prc->bottom - BAR_WELL_INSET);
  SelectObject(hdc, hpenOld);
  SelectObject(hdc, hbrOld);
  DeleteObject(hpenGreen);
  DeleteObject(hbrGreen);
}

static void OnBarCreate(HWND hwnd) {
  POINT pt = {0, 0};

  SetWindowWord(hwnd, KBW_VALUE, 0);
  ClientToScreen(hMainWnd, &pt);
  MoveWindow(hwnd, pt.x + BAR_OFFSET_X, pt.y + BAR_OFFSET_Y, BAR_WIDTH, BAR_HEIGHT, FALSE);
}

// A raised panel two pixels deep with a sunken well inset 14 pixels.
static void OnBarPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  HPEN hpenGray = CreatePen(PS_SOLID, 1, RGB(127, 127, 127));
  HPEN hpenOld;
  RECT rc;
  int l, t, r, b;

  GetClientRect(hwnd, &rc);
  l = rc.left;
  t = rc.top;
  r = rc.right;
  b = rc.bottom;

  hpenOld = (HPEN)SelectObject(hdc, GetStockObject(WHITE_PEN));
  MoveTo(hdc, l, b);
  LineTo(hdc, l, t);
  LineTo(hdc, r, t);
  MoveTo(hdc, l + 1, b - 1);
  LineTo(hdc, l + 1, t + 1);
  LineTo(hdc, r - 1, t + 1);
  MoveTo(hdc, r - 15, t + 14);
  LineTo(hdc, r - 15, b - 15);
  LineTo(hdc, l + 14, b - 15);

  SelectObject(hdc, hpenGray);
  MoveTo(hdc, r - 1, t + 1);
  LineTo(hdc, r - 1, b - 1);
  LineTo(hdc, l, b - 1);
  MoveTo(hdc, r - 2, t + 2);
  LineTo(hdc, r - 2, b - 2);
  LineTo(hdc, l + 1, b - 2);
  MoveTo(hdc, l + 14, b - 15);
  LineTo(hdc, l + 14, t + 14);
  LineTo(hdc, r - 15, t + 14);

  SelectObject(hdc, hpenOld);
  DrawBarFill(hdc, &rc, (int16_t)GetWindowWord(hwnd, KBW_VALUE));
  EndPaint(hwnd, &ps);
  DeleteObject(hpenGray);
}

LRESULT KELBARPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      OnBarCreate(hwnd);
      return 0;
    case WM_PAINT:
      OnBarPaint(hwnd);
      return 0;
    case WM_DESTROY:
      hwndBar = 0;
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void SetBarValue(HWND hwnd, int16_t nValue) {
  HDC hdc;
  RECT rc;

  SetWindowWord(hwnd, KBW_VALUE, (WORD)nValue);
  hdc = GetDC(hwnd);
  if (hdc == 0) return;
  GetClientRect(hwnd, &rc);
  DrawBarFill(hdc, &rc, nValue);
  ReleaseDC(hwnd, hdc);
}
