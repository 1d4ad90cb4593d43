// Masked picture composition: an overlay drawn onto a base picture through a
// colour key, on device-independent copies of both pixel arrays.
//
// The overlay is clipped to the base: rows and bytes that would fall outside
// the base picture are left out, so nothing is written outside the base's
// pixel block and an overlay reaching past the right edge never wraps into the
// next row. Pictures of different depths, and depths other than 8 and 24, come
// back as an unchanged copy of the base.
#include "anim/anim.h"
#include "services/services.h"

#define DIB_HEADER_BLOCK 1064  // BITMAPINFOHEADER and 256 colour entries

// Bits per pixel as the composition reads them: 16 is read as 24.
static int ComposeDepth(const BITMAP* bm) { return bm->bmBitsPixel == 16 ? 24 : bm->bmBitsPixel; }

static DWORD DibRowSize(int bits, int width) { return ((DWORD)(bits * width + 31) / 32) * 4; }

static void FillDibHeader(BITMAPINFOHEADER* header, const BITMAP* bm, int bits, DWORD size) {
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = bm->bmWidth;
  header->biHeight = bm->bmHeight;
  header->biPlanes = bm->bmPlanes;
  header->biBitCount = (WORD)bits;
  header->biCompression = BI_RGB;
  header->biSizeImage = size;
  header->biXPelsPerMeter = 0;
  header->biYPelsPerMeter = 0;
  header->biClrUsed = 0;
  header->biClrImportant = 0;
}

static void ReadDib(HDC dc, HBITMAP bitmap, HPALETTE palette, const BITMAP* bm, int bits,
                    DWORD size, BYTE* header, BYTE* pixels) {
  HPALETTE old = 0;
  if (palette) {
    old = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  FillDibHeader((BITMAPINFOHEADER*)header, bm, bits, size);
  GetDIBits(dc, bitmap, 0, bm->bmHeight, pixels, (BITMAPINFO*)header, DIB_RGB_COLORS);
  if (old) SelectPalette(dc, old, FALSE);
}

struct KeyBounds {
  int loRed, hiRed, loGreen, hiGreen, loBlue, hiBlue;
};

static int InsideKey(const KeyBounds* key, int red, int green, int blue) {
  return red >= key->loRed && red <= key->hiRed && green >= key->loGreen && green <= key->hiGreen &&
         blue >= key->loBlue && blue <= key->hiBlue;
}

HBITMAP ComposeMaskedPicture(HWND hwnd, HBITMAP hBase, HBITMAP hOverlay, HPALETTE hBasePalette,
                             HPALETTE hOverlayPalette, int16_t x, int16_t y, int16_t red,
                             int16_t green, int16_t blue) {
  BITMAP bmBase, bmOver;
  GetObject(hBase, sizeof(BITMAP), &bmBase);
  GetObject(hOverlay, sizeof(BITMAP), &bmOver);
  int baseBits = ComposeDepth(&bmBase);
  int overBits = ComposeDepth(&bmOver);
  DWORD baseRow = DibRowSize(baseBits, bmBase.bmWidth);
  DWORD overRow = DibRowSize(overBits, bmOver.bmWidth);
  DWORD baseSize = baseRow * (DWORD)bmBase.bmHeight;
  DWORD overSize = overRow * (DWORD)bmOver.bmHeight;

  HGLOBAL hBlocks[4] = {0, 0, 0, 0};
  BYTE* pBlocks[4];
  DWORD sizes[4] = {DIB_HEADER_BLOCK, baseSize, DIB_HEADER_BLOCK, overSize};
  for (int i = 0; i < 4; i++) {
    hBlocks[i] = AllocGlobalBlock(hwnd, sizes[i]);
    pBlocks[i] = hBlocks[i] ? (BYTE*)LockGlobalBlock(hwnd, hBlocks[i]) : 0;
    if (!pBlocks[i]) {
      for (int j = 0; j <= i; j++) FreeGlobalBlock(&hBlocks[j]);
      return 0;
    }
  }
  BYTE* baseHeader = pBlocks[0];
  BYTE* basePixels = pBlocks[1];
  BYTE* overHeader = pBlocks[2];
  BYTE* overPixels = pBlocks[3];

  HDC dc = GetDC(hwnd);
  ReadDib(dc, hOverlay, hOverlayPalette, &bmOver, overBits, overSize, overHeader, overPixels);
  HPALETTE oldPalette = 0;
  if (hBasePalette) {
    oldPalette = SelectPalette(dc, hBasePalette, FALSE);
    RealizePalette(dc);
  }
  FillDibHeader((BITMAPINFOHEADER*)baseHeader, &bmBase, baseBits, baseSize);
  GetDIBits(dc, hBase, 0, bmBase.bmHeight, basePixels, (BITMAPINFO*)baseHeader, DIB_RGB_COLORS);

  KeyBounds key = {red - nKeyRange,   red + nKeyRange,  green - nKeyRange,
                   green + nKeyRange, blue - nKeyRange, blue + nKeyRange};
  // Overlay row r (bottom-up) lies on base row baseFirst + r.
  long baseFirst = (long)bmBase.bmHeight - bmOver.bmHeight - y;
  const RGBQUAD* colours = (const RGBQUAD*)(overHeader + sizeof(BITMAPINFOHEADER));
  if (baseBits == overBits && (baseBits == 8 || baseBits == 24)) {
    int bytesPerPixel = baseBits / 8;
    long baseBytes = (long)bmBase.bmWidth * bytesPerPixel;
    for (long r = 0; r < bmOver.bmHeight; r++) {
      long baseRowIndex = baseFirst + r;
      if (baseRowIndex < 0 || baseRowIndex >= bmBase.bmHeight) continue;
      const BYTE* src = overPixels + r * overRow;
      BYTE* dest = basePixels + baseRowIndex * baseRow;
      // 8 bits: every byte of the row, padding included; 24 bits: every whole
      // group of three bytes within the row.
      for (long at = 0; at + bytesPerPixel <= (long)overRow; at += bytesPerPixel) {
        long to = (long)x * bytesPerPixel + at;
        if (to < 0 || to + bytesPerPixel > baseBytes) continue;
        if (bytesPerPixel == 1) {
          const RGBQUAD* c = &colours[src[at]];
          if (!InsideKey(&key, c->rgbRed, c->rgbGreen, c->rgbBlue)) dest[to] = src[at];
        } else if (!InsideKey(&key, src[at + 2], src[at + 1], src[at])) {
          dest[to] = src[at];
          dest[to + 1] = src[at + 1];
          dest[to + 2] = src[at + 2];
        }
      }
    }
  }

  HBITMAP hResult = CreateDIBitmap(dc, (BITMAPINFOHEADER*)baseHeader, CBM_INIT, basePixels,
                                   (BITMAPINFO*)baseHeader, DIB_RGB_COLORS);
  if (oldPalette) SelectPalette(dc, oldPalette, FALSE);
  ReleaseDC(hwnd, dc);
  for (int i = 0; i < 4; i++) FreeGlobalBlock(&hBlocks[i]);
  return hResult;
}
