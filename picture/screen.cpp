// The screen window: paints the current picture at the scroll position,
// scrolls it with the scroll bars and the keys, and follows palette changes.
#include "app/app.h"
#include "picture/picture.h"

// Keeps the picture's handles, the client size and the scroll state in globals that the handlers
// share. A size message recomputes the scroll ranges and pulls the position back into them;
// painting takes that position as the top-left corner of the part it copies. Keys come back
// through SendMessage to the same scroll handlers the bars use. AnnounceNewPicture changes the
// picture's size and the position but not the ranges, so UpdateScrollBars has to run after it.
HBITMAP hCurrentBitmap;
HPALETTE hCurrentPalette;

int16_t cxScreenClient;
int16_t cyScreenClient;
// Highest column and row index, not the size: a 640 by 480 bitmap gives 639 and 479.
int16_t nPictureMaxX;
int16_t nPictureMaxY;
int16_t nScrollMaxX;
int16_t nScrollMaxY;
int16_t nScrollPosX;
int16_t nScrollPosY;

LRESULT SCREENPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE:
      OnScreenSize(hwnd, lParam);
      return 0;
    case WM_PAINT:
      OnScreenPaint(hwnd);
      return 0;
    case WM_KEYDOWN:
      OnScreenKeyDown(hwnd, wParam);
      return 0;
    case WM_HSCROLL:
      OnScreenHScroll(hwnd, (int16_t)wParam, (int16_t)LOWORD(lParam));
      return 0;
    case WM_VSCROLL:
      OnScreenVScroll(hwnd, (int16_t)wParam, (int16_t)LOWORD(lParam));
      return 0;
    case WM_PALETTECHANGED:
      OnScreenPaletteChanged(hwnd, (HWND)wParam, hCurrentPalette);
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void OnScreenSize(HWND hwnd, LPARAM lParam) {
  cxScreenClient = (int16_t)LOWORD(lParam);
  cyScreenClient = (int16_t)HIWORD(lParam);
  UpdateScrollBars(hwnd);
}

void OnScreenPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  DrawCurrentPicture(hdc);
  EndPaint(hwnd, &ps);
}

void DrawCurrentPicture(HDC hdc) {
  BITMAP bm;
  if (hCurrentBitmap == 0) return;
  if (hCurrentPalette) {
    SelectPalette(hdc, hCurrentPalette, FALSE);
    RealizePalette(hdc);
  }
  HDC hdcMem = CreateCompatibleDC(hdc);
  if (hdcMem == 0) return;
  HPALETTE hOldPalette = hCurrentPalette ? SelectPalette(hdcMem, hCurrentPalette, FALSE) : 0;
  HBITMAP hOldBitmap = SelectObject(hdcMem, hCurrentBitmap);
  GetObject(hCurrentBitmap, sizeof bm, &bm);
  int w = bm.bmWidth;
  int h = bm.bmHeight;
  // With a client 600 wide, a 1000 wide picture at position 300 gives 1300 > 600, so 600 columns
  // from 300 on are copied; a 200 wide picture at 0 keeps its 200.
  if (nScrollPosX + w > cxScreenClient) w = cxScreenClient;
  if (nScrollPosY + h > cyScreenClient) h = cyScreenClient;
  BitBlt(hdc, 0, 0, w, h, hdcMem, nScrollPosX, nScrollPosY, SRCCOPY);
  // The bitmap has to leave the memory DC before that is deleted, as it can be selected into only
  // one DC at a time.
  SelectObject(hdcMem, hOldBitmap);
  if (hOldPalette) SelectPalette(hdcMem, hOldPalette, FALSE);
  DeleteDC(hdcMem);
}

// Paints outside WM_PAINT over the whole client area; it validates nothing, so a pending paint
// still comes.
void RedrawScreenNow(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  if (hdc == 0) return;
  DrawCurrentPicture(hdc);
  ReleaseDC(hwnd, hdc);
}

// The range is (picture size - 1) - client size: the last row and column of
// a picture larger than the window never scroll into view.
void UpdateScrollBars(HWND hwnd) {
  nScrollMaxY = (int16_t)(nPictureMaxY - cyScreenClient);
  if (nScrollMaxY < 0) nScrollMaxY = 0;
  // A taller window shrinks the range: a last row of 999 and a client of 700 give 299, so a
  // position of 500 becomes 299.
  if (nScrollPosY > nScrollMaxY) nScrollPosY = nScrollMaxY;
  SetScrollRange(hwnd, SB_VERT, 0, nScrollMaxY, FALSE);
  SetScrollPos(hwnd, SB_VERT, nScrollPosY, TRUE);

  nScrollMaxX = (int16_t)(nPictureMaxX - cxScreenClient);
  if (nScrollMaxX < 0) nScrollMaxX = 0;
  if (nScrollPosX > nScrollMaxX) nScrollPosX = nScrollMaxX;
  SetScrollRange(hwnd, SB_HORZ, 0, nScrollMaxX, FALSE);
  SetScrollPos(hwnd, SB_HORZ, nScrollPosX, TRUE);
}

void OnScreenVScroll(HWND hwnd, int16_t nCode, int16_t nPos) {
  int d;
  switch (nCode) {
    case SB_LINEUP:
      d = -1;
      break;
    case SB_LINEDOWN:
      d = 1;
      break;
    case SB_PAGEUP:
      // A page keeps one row in view: a client of 400 moves 399 rows, or fewer when the edge is
      // nearer.
      d = 1 - cyScreenClient;
      if (d >= 0) d = -1;
      if (nScrollPosY + d < 0) d = -nScrollPosY;
      break;
    case SB_PAGEDOWN:
      d = cyScreenClient - 1;
      if (d < 1) d = 1;
      if (nScrollPosY + d > nScrollMaxY) d = nScrollMaxY - nScrollPosY;
      break;
    case SB_THUMBTRACK:
      d = nPos - nScrollPosY;
      break;
    case SB_TOP:
      d = -nScrollPosY;
      break;
    case SB_BOTTOM:
      d = nScrollMaxY - nScrollPosY;
      break;
    default:  // SB_THUMBPOSITION, SB_ENDSCROLL
      d = 0;
      break;
  }
  // Line steps and thumb positions are not cut to the range above, so one that would leave it is
  // dropped whole.
  if (nScrollPosY + d < 0 || nScrollPosY + d > nScrollMaxY) return;
  nScrollPosY = (int16_t)(nScrollPosY + d);
  // The position is already the new one here, because UpdateWindow paints the uncovered strip from
  // it at once.
  ScrollWindow(hwnd, 0, -d, 0, 0);
  SetScrollPos(hwnd, SB_VERT, nScrollPosY, TRUE);
  UpdateWindow(hwnd);
}

// As the vertical direction, but a page is a quarter of the client width.
void OnScreenHScroll(HWND hwnd, int16_t nCode, int16_t nPos) {
  int d;
  switch (nCode) {
    case SB_LINELEFT:
      d = -1;
      break;
    case SB_LINERIGHT:
      d = 1;
      break;
    case SB_PAGELEFT:
      // The minus binds first and the shift rounds down: a client of 601 gives -151 here but 150
      // for a page right.
      d = -cxScreenClient >> 2;
      if (d >= 0) d = -1;
      if (nScrollPosX + d < 0) d = -nScrollPosX;
      break;
    case SB_PAGERIGHT:
      d = cxScreenClient >> 2;
      if (d < 1) d = 1;
      if (nScrollPosX + d > nScrollMaxX) d = nScrollMaxX - nScrollPosX;
      break;
    case SB_THUMBTRACK:
      d = nPos - nScrollPosX;
      break;
    case SB_LEFT:
      d = -nScrollPosX;
      break;
    case SB_RIGHT:
      d = nScrollMaxX - nScrollPosX;
      break;
    default:  // SB_THUMBPOSITION, SB_ENDSCROLL
      d = 0;
      break;
  }
  if (nScrollPosX + d < 0 || nScrollPosX + d > nScrollMaxX) return;
  nScrollPosX = (int16_t)(nScrollPosX + d);
  ScrollWindow(hwnd, -d, 0, 0, 0);
  SetScrollPos(hwnd, SB_HORZ, nScrollPosX, TRUE);
  UpdateWindow(hwnd);
}

// Keys become scroll messages to the window itself; Ctrl turns Home and End
// into the top and the bottom.
void OnScreenKeyDown(HWND hwnd, WPARAM wKey) {
  static const struct {
    WORD wKey;
    UINT message, code, ctrlMessage, ctrlCode;
  } keys[] = {
      {VK_PRIOR, WM_VSCROLL, SB_PAGEUP, WM_VSCROLL, SB_PAGEUP},
      {VK_NEXT, WM_VSCROLL, SB_PAGEDOWN, WM_VSCROLL, SB_PAGEDOWN},
      {VK_END, WM_HSCROLL, SB_RIGHT, WM_VSCROLL, SB_BOTTOM},
      {VK_HOME, WM_HSCROLL, SB_LEFT, WM_VSCROLL, SB_TOP},
      {VK_LEFT, WM_HSCROLL, SB_LINELEFT, WM_HSCROLL, SB_LINELEFT},
      {VK_UP, WM_VSCROLL, SB_LINEUP, WM_VSCROLL, SB_LINEUP},
      {VK_RIGHT, WM_HSCROLL, SB_LINERIGHT, WM_HSCROLL, SB_LINERIGHT},
      {VK_DOWN, WM_VSCROLL, SB_LINEDOWN, WM_VSCROLL, SB_LINEDOWN},
  };
  int16_t bCtrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  for (const auto& k : keys) {
    if (k.wKey != wKey) continue;
    if (bCtrl) {
      SendMessage(hwnd, k.ctrlMessage, (WPARAM)k.ctrlCode, 0);
    } else {
      SendMessage(hwnd, k.message, (WPARAM)k.code, 0);
    }
    return;
  }
}

// Another window changed the system palette: remap what the screen shows.
int16_t OnScreenPaletteChanged(HWND hwnd, HWND hwndChanged, HPALETTE hPalette) {
  // Realizing the palette in reply to the window's own change could set off the message again and
  // again.
  if (hwnd == hwndChanged || hPalette == 0) return 1;
  HDC hdc = GetDC(hScreenWnd);
  if (hdc == 0) return 1;
  SelectPalette(hdc, hPalette, FALSE);
  RealizePalette(hdc);
  // Matches the pixels already on the screen to the newly realized palette without a repaint.
  UpdateColors(hdc);
  ReleaseDC(hScreenWnd, hdc);
  return 1;
}

// Only measures hBitmap and does not store it; hHost may be null, and then no message is sent.
void AnnounceNewPicture(HWND hHost, HBITMAP hBitmap) {
  BITMAP bm;
  GetObject(hBitmap, sizeof bm, &bm);
  nPictureMaxX = (int16_t)(bm.bmWidth - 1);
  nPictureMaxY = (int16_t)(bm.bmHeight - 1);
  nScrollPosX = 0;
  nScrollPosY = 0;
  if (hHost) SendMessage(hHost, WM_COMMAND, HOST_NEW_PICTURE, 0);
}

// Forgets the handles without deleting them; from then on DrawCurrentPicture returns at once.
void ClearCurrentPicture(void) {
  hCurrentBitmap = 0;
  hCurrentPalette = 0;
}
