// The load dispatcher: a named file becomes the shown picture, is drawn onto
// it (plainly or through the colour key), or is played as a script.
#include "anim/anim.h"
#include "app/app.h"
#include "picture/picture.h"
#include "services/services.h"

#define EXTENSION_SIZE 4
#define SCRIPT_EXTENSION "rud"

// Copies the whole new picture onto the current one at (x, y); GDI clips what
// falls outside it.
static void DrawOntoCurrent(HBITMAP hBitmap, HPALETTE hPalette, int16_t x, int16_t y) {
  BITMAP bm;
  HDC hdc = GetDC(hScreenWnd);
  if (hdc == 0) return;
  if (hCurrentPalette) {
    SelectPalette(hdc, hCurrentPalette, FALSE);
    RealizePalette(hdc);
  }
  HDC hdcTarget = CreateCompatibleDC(hdc);
  HDC hdcSource = hdcTarget ? CreateCompatibleDC(hdc) : 0;
  if (hdcSource) {
    HPALETTE hOldTargetPalette =
        hCurrentPalette ? SelectPalette(hdcTarget, hCurrentPalette, FALSE) : 0;
    HBITMAP hOldTarget = SelectObject(hdcTarget, hCurrentBitmap);
    HPALETTE hOldSourcePalette = hPalette ? SelectPalette(hdcSource, hPalette, FALSE) : 0;
    HBITMAP hOldSource = SelectObject(hdcSource, hBitmap);
    GetObject(hBitmap, sizeof bm, &bm);
    BitBlt(hdcTarget, x, y, bm.bmWidth, bm.bmHeight, hdcSource, 0, 0, SRCCOPY);
    SelectObject(hdcSource, hOldSource);
    if (hOldSourcePalette) SelectPalette(hdcSource, hOldSourcePalette, FALSE);
    SelectObject(hdcTarget, hOldTarget);
    if (hOldTargetPalette) SelectPalette(hdcTarget, hOldTargetPalette, FALSE);
    DeleteDC(hdcSource);
  }
  if (hdcTarget) DeleteDC(hdcTarget);
  ReleaseDC(hScreenWnd, hdc);
}

int16_t LoadAndShowPicture(HWND hWndOwner, LPCSTR lpszDir, LPCSTR lpszName) {
  char szExtension[EXTENSION_SIZE];
  HPALETTE hPalette = 0;
  HGLOBAL hHeader = 0;
  HGLOBAL hBits = 0;
  int16_t x, y;

  // The extension is at most three characters behind the last dot.
  szExtension[0] = '\0';
  int16_t nDot = FindLastChar(lpszName, '.');
  if (nDot != -1 && lpszName[nDot + 1] != '\0') {
    lstrcpy(szExtension, MidText(lpszName, (int16_t)(nDot + 1), EXTENSION_SIZE - 1));
  }
  if (lstrcmpi(szExtension, SCRIPT_EXTENSION) == 0)
    return LoadAnimationScript(hWndOwner, lpszDir, lpszName);

  HBITMAP hBitmap =
      ReadPictureFile(hWndOwner, lpszDir, lpszName, &hPalette, &x, &y, &hHeader, &hBits);
  FreeGlobalBlock(&hHeader);
  FreeGlobalBlock(&hBits);
  // A picture read after the program shut down (inside one of the reader's
  // boxes) is not kept.
  if (hBitmap == 0 || IsShutDown()) {
    if (hBitmap) DeleteObject(hBitmap);
    if (hPalette) DeleteObject(hPalette);
    return 1;
  }

  if (bDrawOnCurrent == 0 || hCurrentBitmap == 0) {
    if (hCurrentBitmap) DeleteObject(hCurrentBitmap);
    if (hCurrentPalette) DeleteObject(hCurrentPalette);
    hCurrentBitmap = hBitmap;
    hCurrentPalette = hPalette;
    AnnounceNewPicture(hHostWnd, hBitmap);
    UpdateScrollBars(hScreenWnd);
    return 0;
  }

  if (bMaskedDraw == 1) {
    HBITMAP hComposed = ComposeMaskedPicture(hWndOwner, hCurrentBitmap, hBitmap, hCurrentPalette,
                                             hPalette, x, y, nKeyRed, nKeyGreen, nKeyBlue);
    DeleteObject(hBitmap);
    if (hPalette) DeleteObject(hPalette);
    if (IsShutDown()) {
      if (hComposed) DeleteObject(hComposed);
      return 1;
    }
    if (hComposed) {
      DeleteObject(hCurrentBitmap);
      hCurrentBitmap = hComposed;
    }
    return 0;
  }

  DrawOntoCurrent(hBitmap, hPalette, x, y);
  DeleteObject(hBitmap);
  if (hPalette) DeleteObject(hPalette);
  return 0;
}
