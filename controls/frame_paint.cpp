// Painting of the frame control: the gray, white and black steps of every
// decoration kind, the picture or icon content and the owner-drawn buttons.
//
// Rectangles are drawn hollow (or filled for the coloured panels) with the
// outline on their first column and row and on the column and row before
// their right and bottom arguments; outline parts at -1, r or b fall outside
// the window and do not show.
#include "app/app.h"
#include "controls/controls.h"
#include "controls/frame_paint.h"
#include "services/services.h"

#define SHADOW_GRAY RGB(127, 127, 127)

// The pen and brushes of one paint.
static HPEN hpenGray;
static HBRUSH hbrGreen, hbrRed, hbrCyan, hbrDarkGreen, hbrMaroon, hbrTeal;

// A horizontal line over x1 .. x2 and a vertical one over y1 .. y2, both ends included.
static void HLine(HDC hdc, int y, int x1, int x2) {
  MoveTo(hdc, x1, y);
  LineTo(hdc, x2 + 1, y);
}

static void VLine(HDC hdc, int x, int y1, int y2) {
  MoveTo(hdc, x, y1);
  LineTo(hdc, x, y2 + 1);
}

// The state word of a button text: the part after its last "_", or the
// whole text when it has none.
static LPCSTR StateOfText(LPCSTR lpszText) { return lpszText + FindLastChar(lpszText, '_') + 1; }

// One direction of the picture copy: a bitmap no longer than the space inside
// the one-pixel margin is centred and copied whole, a longer one is cut to
// that space around its centre. Returns 0 when there is no space at all.
static int16_t FitSpan(int nWindow, int nBitmap, int* pnDest, int* pnSource, int* pnLength) {
  int a = nWindow - 2;

  if (a < 1 || nBitmap < 1) return 0;
  if (nBitmap <= a) {
    *pnDest = 1 + (a - nBitmap) / 2;
    *pnSource = 0;
    *pnLength = nBitmap;
  } else {
    *pnDest = 1;
    *pnSource = (nBitmap - a) / 2;
    *pnLength = a;
  }
  return 1;
}

// Draws the picture or icon named by the window text; returns the bitmap
// it loaded (0 for none), which the caller deletes when the paint ends.
static HBITMAP DrawContent(HWND hwnd, HDC hdc, const RECT* prc) {
  char szPrefix[6];
  HBITMAP hbm;
  HBITMAP hbmOld;
  HDC hdcMem;
  BITMAP bm;
  WORD wIndex;
  int xDest, xSrc, cx, yDest, ySrc, cy;

  GetWindowText(hwnd, szTextBuffer, TEXT_BUFFER_SIZE);
  lstrcpy(szPrefix, LeftText(szTextBuffer, 5));
  if (lstrcmpi(szPrefix, "ICON_") == 0) {
    // Indexes beyond the icon table count as an empty entry.
    wIndex = GetWindowWord(hwnd, KCW_ICON_INDEX);
    if (wIndex < MAX_CONTROL_ICONS && hControlIcons[wIndex] != 0) {
      if (lstrcmpi(StateOfText(szTextBuffer), "DOWN") == 0)
        DrawIcon(hdc, 4, 4, hControlIcons[wIndex]);
      else
        DrawIcon(hdc, 3, 3, hControlIcons[wIndex]);
    }
    return 0;
  }

  hbm = LoadBitmap(hInstance, szTextBuffer);
  if (hbm == 0) return 0;
  GetObject(hbm, sizeof(BITMAP), &bm);
  if (FitSpan(prc->right, bm.bmWidth, &xDest, &xSrc, &cx) &&
      FitSpan(prc->bottom, bm.bmHeight, &yDest, &ySrc, &cy)) {
    hdcMem = CreateCompatibleDC(hdc);
    if (hdcMem) {
      hbmOld = (HBITMAP)SelectObject(hdcMem, hbm);
      BitBlt(hdc, xDest, yDest, cx, cy, hdcMem, xSrc, ySrc, SRCCOPY);
      SelectObject(hdcMem, hbmOld);
      DeleteDC(hdcMem);
    }
  }
  return hbm;
}

static void DrawGrayStep(HDC hdc, int16_t nKind, const RECT* prc) {
  int l = prc->left, t = prc->top, r = prc->right, b = prc->bottom;

  switch (nKind) {
    case 0:
    case 1:
    case 2:
    case 6:
    case 12:
    case 13:
    case 14:
      Rectangle(hdc, l, t, r + 1, b + 1);
      break;
    case 3:
    case 4:
    case 7:
    case 8:
      Rectangle(hdc, l - 1, t, r + 1, b + 1);
      break;
    case 10:
      MoveTo(hdc, l, t);
      LineTo(hdc, l, b + 1);
      break;
    case 11:
      MoveTo(hdc, l, t);
      LineTo(hdc, r + 1, t);
      break;
  }
}

static void DrawWhiteStep(HDC hdc, int16_t nKind, const RECT* prc) {
  int l = prc->left, t = prc->top, r = prc->right, b = prc->bottom;

  switch (nKind) {
    case 0:
    case 1:
    case 3:
    case 7:
    case 12:
    case 13:
    case 14:
      Rectangle(hdc, l - 1, t - 1, r, b);
      break;
    case 2:
    case 5:
    case 6:
    case 9:
      Rectangle(hdc, l - 1, t - 1, r + 1, b);
      break;
    case 10:
      MoveTo(hdc, l + 1, t);
      LineTo(hdc, l + 1, b + 1);
      break;
    case 11:
      MoveTo(hdc, l, t + 1);
      LineTo(hdc, r + 1, t + 1);
      break;
  }
}

static void DrawBlackStep(HDC hdc, int16_t nKind, const RECT* prc) {
  int l = prc->left, t = prc->top, r = prc->right, b = prc->bottom;

  switch (nKind) {
    case 6:
      VLine(hdc, r - 1, t, b - 1);
      break;
    case 7:
      VLine(hdc, l, t, b - 1);
      break;
    case 8:
      HLine(hdc, b - 1, l, r - 1);
      break;
    case 9:
      HLine(hdc, t, l, r - 1);
      break;
  }
}

// The indicator fill of kinds 16 to 18: bright while the toggle word is set.
static HBRUSH IndicatorBrush(int16_t nKind, WORD wToggle) {
  switch (nKind) {
    case KC_GREEN_BUTTON:
      return wToggle ? hbrGreen : hbrDarkGreen;
    case KC_RED_BUTTON:
      return wToggle ? hbrRed : hbrMaroon;
    default:
      return wToggle ? hbrCyan : hbrTeal;
  }
}

// The button's outline, its raised or pressed edges and the indicator.
static void DrawButton(HWND hwnd, HDC hdc, int16_t nKind, const RECT* prc) {
  int r = prc->right, b = prc->bottom;
  BOOL bDown;
  POINT ptTriangle[3];
  int o;

  GetWindowText(hwnd, szTextBuffer, TEXT_BUFFER_SIZE);
  bDown = lstrcmpi(StateOfText(szTextBuffer), "DOWN") == 0;

  SelectObject(hdc, GetStockObject(BLACK_PEN));
  HLine(hdc, 0, 1, r - 2);
  VLine(hdc, r - 1, 1, b - 2);
  HLine(hdc, b - 1, 1, r - 2);
  VLine(hdc, 0, 1, b - 2);

  if (bDown) {
    SelectObject(hdc, hpenGray);
    VLine(hdc, 1, 2, b - 2);
    HLine(hdc, 1, 1, r - 2);
  } else {
    SelectObject(hdc, GetStockObject(WHITE_PEN));
    VLine(hdc, 1, 2, b - 3);
    HLine(hdc, 1, 1, r - 3);
    SelectObject(hdc, hpenGray);
    VLine(hdc, r - 2, 1, b - 3);
    HLine(hdc, b - 2, 1, r - 2);
    VLine(hdc, r - 3, 2, b - 4);
    HLine(hdc, b - 3, 2, r - 3);
  }

  if (nKind == KC_BUTTON) return;
  o = bDown ? 4 : 3;
  ptTriangle[0].x = o;
  ptTriangle[0].y = o;
  ptTriangle[1].x = o;
  ptTriangle[1].y = o + 7;
  ptTriangle[2].x = o + 7;
  ptTriangle[2].y = o;
  SelectObject(hdc, GetStockObject(NULL_PEN));
  SelectObject(hdc, IndicatorBrush(nKind, GetWindowWord(hwnd, KCW_TOGGLE)));
  Polygon(hdc, ptTriangle, 3);
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  SelectObject(hdc, hpenGray);
  MoveTo(hdc, o + 7, o);
  LineTo(hdc, o, o);
  LineTo(hdc, o, o + 7);
  SelectObject(hdc, GetStockObject(WHITE_PEN));
  MoveTo(hdc, o, o + 7);
  LineTo(hdc, o + 7, o);
}

static HBRUSH PanelBrush(int16_t nKind) {
  switch (nKind) {
    case KC_GREEN_PANEL:
      return hbrGreen;
    case KC_RED_PANEL:
      return hbrRed;
    case KC_CYAN_PANEL:
      return hbrCyan;
  }
  return (HBRUSH)GetStockObject(NULL_BRUSH);
}

void PaintFrameControl(HWND hwnd, int16_t nKind) {
  PAINTSTRUCT ps;
  HDC hdc;
  RECT rc;
  HBITMAP hbmContent = 0;
  BOOL bPanel = nKind >= KC_GREEN_PANEL && nKind <= KC_CYAN_PANEL;
  BOOL bButton = nKind >= KC_BUTTON && nKind <= KC_CYAN_BUTTON;

  hpenGray = CreatePen(PS_SOLID, 1, SHADOW_GRAY);
  hbrGreen = CreateSolidBrush(RGB(0, 255, 0));
  hbrRed = CreateSolidBrush(RGB(255, 0, 0));
  hbrCyan = CreateSolidBrush(RGB(0, 255, 255));
  hbrDarkGreen = CreateSolidBrush(RGB(0, 128, 0));
  hbrMaroon = CreateSolidBrush(RGB(128, 0, 0));
  hbrTeal = CreateSolidBrush(RGB(0, 128, 128));

  hdc = BeginPaint(hwnd, &ps);
  GetClientRect(hwnd, &rc);
  SelectObject(hdc, PanelBrush(nKind));
  SelectObject(hdc, hpenGray);

  if (nKind == KC_PICTURE) hbmContent = DrawContent(hwnd, hdc, &rc);
  DrawGrayStep(hdc, nKind, &rc);

  SelectObject(hdc, GetStockObject(WHITE_PEN));
  if (bPanel) SelectObject(hdc, GetStockObject(NULL_BRUSH));
  DrawWhiteStep(hdc, nKind, &rc);

  SelectObject(hdc, GetStockObject(BLACK_PEN));
  DrawBlackStep(hdc, nKind, &rc);

  if (bButton) {
    hbmContent = DrawContent(hwnd, hdc, &rc);
    DrawButton(hwnd, hdc, nKind, &rc);
  }

  // Deselect our objects before they are deleted.
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  EndPaint(hwnd, &ps);

  if (hbmContent) DeleteObject(hbmContent);
  DeleteObject(hpenGray);
  DeleteObject(hbrGreen);
  DeleteObject(hbrRed);
  DeleteObject(hbrCyan);
  DeleteObject(hbrDarkGreen);
  DeleteObject(hbrMaroon);
  DeleteObject(hbrTeal);
}
