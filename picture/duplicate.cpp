// A second, independent device-dependent bitmap of the same picture, made
// through a device-independent image in the colours of the given palette.
#include <cstring>

#include "picture/picture.h"
#include "services/services.h"

HBITMAP DuplicateBitmap(HWND hWndOwner, HBITMAP hBitmap, HPALETTE hPalette) {
  BITMAP bm;
  GetObject(hBitmap, sizeof bm, &bm);
  int16_t nBits = bm.bmBitsPixel == 16 ? 24 : bm.bmBitsPixel;
  // Sizes in 32 bits: a wide picture's row never wraps, so GetDIBits always
  // has the whole of its rows in the block.
  LONG lRowSize = (((LONG)nBits * bm.bmWidth + 31) >> 5) * 4;
  LONG lImageSize = lRowSize * bm.bmHeight;
  if (lImageSize <= 0) return 0;

  HGLOBAL hHeader = AllocGlobalBlock(hWndOwner, PICTURE_HEADER_BLOCK);
  if (hHeader == 0) return 0;
  BYTE* lpHeader = (BYTE*)LockGlobalBlock(hWndOwner, hHeader);
  HGLOBAL hPixels = lpHeader ? AllocGlobalBlock(hWndOwner, (DWORD)lImageSize) : 0;
  BYTE* lpPixels = hPixels ? (BYTE*)LockGlobalBlock(hWndOwner, hPixels) : 0;
  if (lpPixels == 0) {
    FreeGlobalBlock(&hPixels);
    FreeGlobalBlock(&hHeader);
    return 0;
  }

  HDC hdc = CreateDC("Display", 0, 0, 0);
  if (hPalette) {
    SelectPalette(hdc, hPalette, FALSE);
    RealizePalette(hdc);
  }
  std::memset(lpHeader, 0, PICTURE_HEADER_BLOCK);
  BITMAPINFOHEADER* lpbi = (BITMAPINFOHEADER*)lpHeader;
  lpbi->biSize = sizeof(BITMAPINFOHEADER);
  lpbi->biWidth = bm.bmWidth;
  lpbi->biHeight = bm.bmHeight;
  lpbi->biPlanes = bm.bmPlanes;
  lpbi->biBitCount = (WORD)nBits;
  lpbi->biCompression = BI_RGB;
  lpbi->biSizeImage = (DWORD)lImageSize;
  GetDIBits(hdc, hBitmap, 0, (UINT)bm.bmHeight, lpPixels, (BITMAPINFO*)lpHeader, DIB_RGB_COLORS);
  HBITMAP hCopy =
      CreateDIBitmap(hdc, lpbi, CBM_INIT, lpPixels, (const BITMAPINFO*)lpHeader, DIB_RGB_COLORS);
  DeleteDC(hdc);
  FreeGlobalBlock(&hPixels);
  FreeGlobalBlock(&hHeader);
  return hCopy;
}
