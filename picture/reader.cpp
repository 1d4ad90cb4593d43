// The picture file reader: Windows bitmap files and picture containers into a
// device-dependent bitmap for the display and a PC_NOCOLLAPSE palette.
//
// File structures are decoded byte by byte. Every failure is reported here in
// a box naming the path; the caller only tests for a bitmap of 0.
#include <cstring>

#include "app/app.h"
#include "picture/picture.h"
#include "services/services.h"

#define INFO_HEADER_SIZE 40
#define CORE_HEADER_SIZE 12
#define FILE_HEADER_SIZE 14
#define MAX_PICTURE_SIDE 32767  // a bitmap's sides are 16-bit numbers

static WORD GetWord(const BYTE* p) { return (WORD)(p[0] | (p[1] << 8)); }
static DWORD GetDword(const BYTE* p) {
  return (DWORD)p[0] | ((DWORD)p[1] << 8) | ((DWORD)p[2] << 16) | ((DWORD)p[3] << 24);
}

static void ReportPictureError(HWND hWndOwner, UINT id, LPCSTR lpszPath) {
  ShowMessageBox1(hWndOwner, id, (LONG_PTR)lpszPath, 1, MB_ICONEXCLAMATION);
}

// Reports a read that gave nothing (0) or failed (-1). 0 success, 1 failure.
static int16_t CheckRead(HWND hWndOwner, LPCSTR lpszPath, LONG lRead) {
  if (lRead == 0) {
    ReportPictureError(hWndOwner, MSG_FILE_READ_PAST_END, lpszPath);
    return 1;
  }
  if (lRead < 0) {
    ReportPictureError(hWndOwner, MSG_FILE_READ_ERROR, lpszPath);
    return 1;
  }
  return 0;
}

// One read that may come back short. 0 success, 1 failure.
static int16_t ReadOnce(HWND hWndOwner, int16_t nSlot, LPCSTR lpszPath, BYTE* lpDest, WORD wCount) {
  return CheckRead(hWndOwner, lpszPath,
                   ReadFileBlock(hWndOwner, nSlot, lpDest, wCount, FS_FORWARD));
}

// Reads lSize bytes in pieces of at most 65534 bytes, each behind the last;
// a short piece is followed by one that asks for the rest.
static int16_t ReadPieces(HWND hWndOwner, int16_t nSlot, LPCSTR lpszPath, BYTE* lpDest,
                          LONG lSize) {
  LONG lDone = 0;
  while (lDone < lSize) {
    LONG lPiece = lSize - lDone;
    if (lPiece > PICTURE_READ_PIECE) lPiece = PICTURE_READ_PIECE;
    LONG lRead = ReadFileBlock(hWndOwner, nSlot, lpDest + lDone, (WORD)lPiece, FS_FORWARD);
    if (CheckRead(hWndOwner, lpszPath, lRead) != 0) return 1;
    lDone += lRead;
  }
  return 0;
}

HBITMAP ReadPictureFile(HWND hWndOwner, LPCSTR lpszDir, LPCSTR lpszName, HPALETTE* phPalette,
                        int16_t* px, int16_t* py, HGLOBAL* phHeader, HGLOBAL* phBits) {
  char szPath[PICTURE_PATH_SIZE];
  BYTE abHead[CONTAINER_HEADER_SIZE];
  *px = 0;
  *py = 0;
  if (lstrlen(lpszDir) + lstrlen(lpszName) >= PICTURE_PATH_SIZE) {
    ReportPictureError(hWndOwner, MSG_FILE_NOT_FOUND, lpszName);
    return 0;
  }
  lstrcpy(szPath, lpszDir);
  lstrcat(szPath, lpszName);

  int16_t nSlot = FindFreeFileSlot();
  if (nSlot < 0) {
    ShowMessageBox(hWndOwner, MSG_NO_FREE_SLOT, 1, MB_ICONEXCLAMATION);
    return 0;
  }
  if (OpenFileSlot(hWndOwner, szPath, OF_READ, nSlot, 1, 0) != 0) {
    ReportPictureError(hWndOwner, MSG_FILE_NOT_FOUND, szPath);
    return 0;
  }
  LONG lFileSize = GetFileSlotSize(nSlot);
  if (lFileSize == 0) {
    CloseFileSlot(nSlot);
    ReportPictureError(hWndOwner, MSG_FILE_EMPTY, szPath);
    return 0;
  }
  std::memset(abHead, 0, sizeof abHead);
  if (ReadOnce(hWndOwner, nSlot, szPath, abHead, CONTAINER_HEADER_SIZE) != 0) {
    CloseFileSlot(nSlot);
    return 0;
  }

  int16_t nKind;
  int16_t nMethod = PACK_PLAIN;
  int16_t nTableSize = 0;
  LONG lPackedSize = 0;
  if (abHead[0] == 'B' && abHead[1] == 'M') {
    nKind = PICTURE_KIND_BM;
    if (SeekFileSlot(nSlot, 0, SEEK_TO_START) != 0) {
      CloseFileSlot(nSlot);
      ReportPictureError(hWndOwner, MSG_FILE_READ_PAST_END, szPath);
      return 0;
    }
  } else if (GetWord(abHead) == CONTAINER_MAGIC) {
    nKind = PICTURE_KIND_CONTAINER;
    if ((LONG)GetDword(abHead + 14) != lFileSize) {
      CloseFileSlot(nSlot);
      ReportPictureError(hWndOwner, MSG_NOT_A_BITMAP, szPath);
      return 0;
    }
    nMethod = (int16_t)GetWord(abHead + 2);
    nTableSize = (int16_t)GetWord(abHead + 4);
    lPackedSize = (LONG)GetDword(abHead + 6);
    *px = (int16_t)GetWord(abHead + 18);
    *py = (int16_t)GetWord(abHead + 20);
  } else {
    CloseFileSlot(nSlot);
    ReportPictureError(hWndOwner, MSG_NOT_A_BITMAP, szPath);
    return 0;
  }

  if (ReadOnce(hWndOwner, nSlot, szPath, abHead, FILE_HEADER_SIZE) != 0) {
    CloseFileSlot(nSlot);
    return 0;
  }
  HBITMAP hBitmap = ReadBitmapBody(hWndOwner, nSlot, szPath, nKind, nMethod, nTableSize,
                                   lPackedSize, phPalette, phHeader, phBits);
  CloseFileSlot(nSlot);
  return hBitmap;
}

// The header block's BITMAPINFOHEADER from the bytes of an info header.
static void DecodeInfoHeader(const BYTE* p, BITMAPINFOHEADER* lpbi) {
  lpbi->biSize = GetDword(p);
  lpbi->biWidth = (LONG)GetDword(p + 4);
  lpbi->biHeight = (LONG)GetDword(p + 8);
  lpbi->biPlanes = GetWord(p + 12);
  lpbi->biBitCount = GetWord(p + 14);
  lpbi->biCompression = GetDword(p + 16);
  lpbi->biSizeImage = GetDword(p + 20);
  lpbi->biXPelsPerMeter = (LONG)GetDword(p + 24);
  lpbi->biYPelsPerMeter = (LONG)GetDword(p + 28);
  lpbi->biClrUsed = GetDword(p + 32);
  lpbi->biClrImportant = GetDword(p + 36);
}

// The header block from the bytes of a core header.
static void DecodeCoreHeader(const BYTE* p, BITMAPINFOHEADER* lpbi) {
  lpbi->biSize = INFO_HEADER_SIZE;
  lpbi->biWidth = GetWord(p + 4);
  lpbi->biHeight = GetWord(p + 6);
  lpbi->biPlanes = GetWord(p + 8);
  lpbi->biBitCount = GetWord(p + 10);
  lpbi->biCompression = BI_RGB;
  lpbi->biSizeImage = 0;
  lpbi->biXPelsPerMeter = 0;
  lpbi->biYPelsPerMeter = 0;
  lpbi->biClrUsed = 0;
  lpbi->biClrImportant = 0;
}

// Replaces *phPalette with the PC_NOCOLLAPSE palette of the header block's
// colours, or with 0 above 8 bits. 0 success, 1 when the LOGPALETTE block was
// refused.
static int16_t SetPicturePalette(HWND hWndOwner, const BITMAPINFOHEADER* lpbi, int16_t nBits,
                                 HPALETTE* phPalette) {
  if (nBits > 8) {
    if (*phPalette) DeleteObject(*phPalette);
    *phPalette = 0;
    return 0;
  }
  const RGBQUAD* lpColors = (const RGBQUAD*)((const BYTE*)lpbi + INFO_HEADER_SIZE);
  int16_t nEntries = lpbi->biClrUsed ? (int16_t)lpbi->biClrUsed : (int16_t)(1 << nBits);
  HGLOBAL hLogPalette = AllocGlobalBlock(hWndOwner, 4 + 4 * (DWORD)nEntries);
  if (hLogPalette == 0) return 1;
  BYTE* lpLog = (BYTE*)LockGlobalBlock(hWndOwner, hLogPalette);
  if (lpLog == 0) {
    FreeGlobalBlock(&hLogPalette);
    return 1;
  }
  LOGPALETTE* lpPal = (LOGPALETTE*)lpLog;
  PALETTEENTRY* lpEntries = (PALETTEENTRY*)(lpLog + 4);
  lpPal->palVersion = 0x300;
  lpPal->palNumEntries = (WORD)nEntries;
  for (int16_t i = 0; i < nEntries; i++) {
    lpEntries[i].peRed = lpColors[i].rgbRed;
    lpEntries[i].peGreen = lpColors[i].rgbGreen;
    lpEntries[i].peBlue = lpColors[i].rgbBlue;
    lpEntries[i].peFlags = PC_NOCOLLAPSE;
  }
  if (*phPalette) DeleteObject(*phPalette);
  *phPalette = CreatePalette(lpPal);
  FreeGlobalBlock(&hLogPalette);
  return 0;
}

// What the headers say of the picture before any block is allocated.
struct BodyLayout {
  LONG lHeaderPos;     // where the info or core header begins
  DWORD dwHeaderSize;  // INFO_HEADER_SIZE or CORE_HEADER_SIZE
  int16_t bCore;
  int16_t nBits;    // the bit count the rows are sized by
  int16_t nColors;  // entries of the colour table, 0 above 8 bits
  LONG lImageSize;
};

// Reads the header at the slot's position and decides the bit count, the
// colour count and the image size. Every count above 8 is sized as 24, the
// header handed to GDI keeping the file's count, except that uncompressed 16-
// and 32-bit pictures are sized by their own count, so that GDI is handed
// exactly the rows the bits block holds. Counts that would ask GDI for more
// than 24-bit rows (above 24, and 32 with bit fields) are refused, as are 16
// bits with bit fields, sides that are not positive 16-bit numbers and more
// colours than the bit count allows. 0 success, 1 failure.
static int16_t ReadBodyLayout(HWND hWndOwner, int16_t nSlot, LPCSTR lpszPath, int16_t nKind,
                              BodyLayout* L) {
  BYTE abInfo[INFO_HEADER_SIZE];
  L->lHeaderPos =
      nKind == PICTURE_KIND_CONTAINER ? CONTAINER_HEADER_SIZE + FILE_HEADER_SIZE : FILE_HEADER_SIZE;
  std::memset(abInfo, 0, sizeof abInfo);
  if (ReadOnce(hWndOwner, nSlot, lpszPath, abInfo, INFO_HEADER_SIZE) != 0) return 1;
  L->dwHeaderSize = GetDword(abInfo);
  if (L->dwHeaderSize != INFO_HEADER_SIZE && L->dwHeaderSize != CORE_HEADER_SIZE) {
    ReportPictureError(hWndOwner, MSG_BITMAP_UNSUPPORTED, lpszPath);
    return 1;
  }
  L->bCore = L->dwHeaderSize == CORE_HEADER_SIZE;
  if (L->bCore) {
    if (SeekFileSlot(nSlot, L->lHeaderPos, SEEK_TO_START) != 0) return 1;
    std::memset(abInfo, 0, sizeof abInfo);
    if (ReadOnce(hWndOwner, nSlot, lpszPath, abInfo, CORE_HEADER_SIZE) != 0) return 1;
  }

  LONG lWidth, lHeight;
  DWORD dwClrUsed = 0;
  if (L->bCore) {
    L->nBits = (int16_t)GetWord(abInfo + 10);
    lWidth = GetWord(abInfo + 4);
    lHeight = GetWord(abInfo + 6);
  } else {
    WORD wBitCount = GetWord(abInfo + 14);
    L->nBits = (int16_t)wBitCount;
    if ((wBitCount == 16 || wBitCount == 32) && GetDword(abInfo + 16) != BI_RGB)
      L->nBits = 0;
    else if (wBitCount > 8 && wBitCount < 24 && wBitCount != 16)
      L->nBits = 24;
    else if (wBitCount > 24 && wBitCount != 32)
      L->nBits = 0;
    lWidth = (LONG)GetDword(abInfo + 4);
    lHeight = (LONG)GetDword(abInfo + 8);
    dwClrUsed = GetDword(abInfo + 32);
  }
  int16_t nBits = L->nBits;
  if (nBits < 1 || nBits > (L->bCore ? 24 : 32) || lWidth < 1 || lHeight < 1 ||
      lWidth > MAX_PICTURE_SIDE || lHeight > MAX_PICTURE_SIDE ||
      (nBits <= 8 && dwClrUsed > (DWORD)(1 << nBits))) {
    ReportPictureError(hWndOwner, MSG_BITMAP_UNSUPPORTED, lpszPath);
    return 1;
  }
  L->nColors = nBits > 8 ? 0 : (dwClrUsed ? (int16_t)dwClrUsed : (int16_t)(1 << nBits));
  LONG lRowSize = ((nBits * lWidth + 31) >> 5) * 4;
  int64_t llImageSize = (int64_t)lRowSize * lHeight;
  if (llImageSize > 0x7FFFFFFF) {
    ReportPictureError(hWndOwner, MSG_BITMAP_UNSUPPORTED, lpszPath);
    return 1;
  }
  L->lImageSize = (LONG)llImageSize;
  return 0;
}

// Replaces the caller's header block with a new one and allocates the scratch
// block beside it, both locked and cleared. 0 success, 1 failure (without a
// message of the reader's own); *phScratch may hold a block either way.
static int16_t AllocHeaderBlocks(HWND hWndOwner, HGLOBAL* phHeader, HGLOBAL* phScratch,
                                 BYTE** lplpHeader, BYTE** lplpScratch) {
  FreeGlobalBlock(phHeader);
  *phHeader = AllocGlobalBlock(hWndOwner, PICTURE_HEADER_BLOCK);
  if (*phHeader == 0) return 1;
  *phScratch = AllocGlobalBlock(hWndOwner, PICTURE_HEADER_BLOCK);
  if (*phScratch == 0) return 1;
  *lplpHeader = (BYTE*)LockGlobalBlock(hWndOwner, *phHeader);
  *lplpScratch = *lplpHeader ? (BYTE*)LockGlobalBlock(hWndOwner, *phScratch) : 0;
  if (*lplpScratch == 0) return 1;
  std::memset(*lplpHeader, 0, PICTURE_HEADER_BLOCK);
  std::memset(*lplpScratch, 0, PICTURE_HEADER_BLOCK);
  return 0;
}

// Reads the header and the colour table into the scratch block and decodes
// them into the header block, with the image size. 0 success, 1 failure.
static int16_t ReadHeaderAndTable(HWND hWndOwner, int16_t nSlot, LPCSTR lpszPath,
                                  const BodyLayout* L, BYTE* lpHeader, BYTE* lpScratch) {
  WORD wEntryBytes = (WORD)(L->bCore ? 3 : 4);
  WORD wTableBytes = (WORD)(L->nColors * wEntryBytes);
  if (SeekFileSlot(nSlot, L->lHeaderPos, SEEK_TO_START) != 0 ||
      ReadOnce(hWndOwner, nSlot, lpszPath, lpScratch, (WORD)(L->dwHeaderSize + wTableBytes)) != 0)
    return 1;
  BITMAPINFOHEADER* lpbi = (BITMAPINFOHEADER*)lpHeader;
  RGBQUAD* lpColors = (RGBQUAD*)(lpHeader + INFO_HEADER_SIZE);
  const BYTE* lpTable = lpScratch + L->dwHeaderSize;
  if (L->bCore) {
    DecodeCoreHeader(lpScratch, lpbi);
  } else {
    DecodeInfoHeader(lpScratch, lpbi);
  }
  for (int16_t i = 0; i < L->nColors; i++) {
    const BYTE* lpEntry = lpTable + i * wEntryBytes;
    lpColors[i].rgbBlue = lpEntry[0];
    lpColors[i].rgbGreen = lpEntry[1];
    lpColors[i].rgbRed = lpEntry[2];
    lpColors[i].rgbReserved = L->bCore ? 0 : lpEntry[3];
  }
  lpbi->biSizeImage = (DWORD)L->lImageSize;
  return 0;
}

// Replaces the caller's bits block with one of the image size, locked, and
// reads the pixels into it: plain rows, or a container's packed data.
// 0 success, 1 failure.
static int16_t ReadPixels(HWND hWndOwner, int16_t nSlot, LPCSTR lpszPath, int16_t nKind,
                          int16_t nMethod, int16_t nTableSize, LONG lPackedSize,
                          const BodyLayout* L, HGLOBAL* phBits, BYTE** lplpBits) {
  FreeGlobalBlock(phBits);
  *phBits = AllocGlobalBlock(hWndOwner, (DWORD)L->lImageSize);
  *lplpBits = *phBits ? (BYTE*)LockGlobalBlock(hWndOwner, *phBits) : 0;
  if (*lplpBits == 0) return 1;
  if (nKind == PICTURE_KIND_BM || nMethod == PACK_PLAIN)
    return ReadPieces(hWndOwner, nSlot, lpszPath, *lplpBits, L->lImageSize);
  return ReadPackedPixels(hWndOwner, nSlot, lpszPath, nMethod, nTableSize, lPackedSize, *lplpBits,
                          L->lImageSize);
}

// The device-dependent bitmap of the header block and the pixels, made with
// the palette realised on the owner's display; 0 when GDI refuses.
static HBITMAP MakeBitmap(HWND hWndOwner, HPALETTE hPalette, int16_t nBits, BYTE* lpHeader,
                          const BYTE* lpBits) {
  BITMAPINFOHEADER* lpbi = (BITMAPINFOHEADER*)lpHeader;
  RGBQUAD* lpColors = (RGBQUAD*)(lpHeader + INFO_HEADER_SIZE);
  HDC hdc = GetDC(hWndOwner);
  if (hdc == 0) return 0;
  if (hPalette) {
    SelectPalette(hdc, hPalette, FALSE);
    if (RealizePalette(hdc) == 0 && lpbi->biClrUsed != 0) {
      // Nothing new was mapped: hand GDI the full table, the added entries black.
      for (int16_t i = (int16_t)lpbi->biClrUsed; i < (1 << nBits); i++)
        std::memset(&lpColors[i], 0, sizeof(RGBQUAD));
      lpbi->biClrUsed = 0;
      lpbi->biClrImportant = 0;
    }
  }
  HBITMAP hBitmap =
      CreateDIBitmap(hdc, lpbi, CBM_INIT, lpBits, (const BITMAPINFO*)lpHeader, DIB_RGB_COLORS);
  ReleaseDC(hWndOwner, hdc);
  return hBitmap;
}

// The steps in their order; the first that fails ends the read. The scratch
// block is freed on every way out.
HBITMAP ReadBitmapBody(HWND hWndOwner, int16_t nSlot, LPCSTR lpszPath, int16_t nKind,
                       int16_t nMethod, int16_t nTableSize, LONG lPackedSize, HPALETTE* phPalette,
                       HGLOBAL* phHeader, HGLOBAL* phBits) {
  BodyLayout layout = {};
  HGLOBAL hScratch = 0;
  BYTE* lpHeader = 0;
  BYTE* lpScratch = 0;
  BYTE* lpBits = 0;
  HBITMAP hBitmap = 0;
  int16_t nFailed = ReadBodyLayout(hWndOwner, nSlot, lpszPath, nKind, &layout);
  if (!nFailed) nFailed = AllocHeaderBlocks(hWndOwner, phHeader, &hScratch, &lpHeader, &lpScratch);
  if (!nFailed)
    nFailed = ReadHeaderAndTable(hWndOwner, nSlot, lpszPath, &layout, lpHeader, lpScratch);
  if (!nFailed)
    nFailed =
        SetPicturePalette(hWndOwner, (const BITMAPINFOHEADER*)lpHeader, layout.nBits, phPalette);
  if (!nFailed)
    nFailed = ReadPixels(hWndOwner, nSlot, lpszPath, nKind, nMethod, nTableSize, lPackedSize,
                         &layout, phBits, &lpBits);
  if (!nFailed) hBitmap = MakeBitmap(hWndOwner, *phPalette, layout.nBits, lpHeader, lpBits);
  FreeGlobalBlock(&hScratch);
  return hBitmap;
}

int16_t ReadPackedPixels(HWND hWndOwner, int16_t nSlot, LPCSTR lpszPath, int16_t nMethod,
                         int16_t nTableSize, LONG lPackedSize, BYTE* lpBits, LONG lImageSize) {
  BYTE abTable[PICTURE_TABLE_AREA];
  HGLOBAL hPacked = 0;
  BYTE* lpPacked = 0;
  if (nTableSize > PICTURE_TABLE_AREA) {
    ReportPictureError(hWndOwner, MSG_PACK_UNSUPPORTED, lpszPath);
    return 1;
  }
  // Entries the file does not supply read as 0.
  std::memset(abTable, 0, sizeof abTable);
  if (nTableSize > 0 && ReadOnce(hWndOwner, nSlot, lpszPath, abTable, (WORD)nTableSize) != 0)
    return 1;
  // More packed data than the whole file holds is not read (nor allocated).
  if (lPackedSize < 0 || lPackedSize > GetFileSlotSize(nSlot)) {
    ReportPictureError(hWndOwner, MSG_FILE_READ_PAST_END, lpszPath);
    return 1;
  }
  if (lPackedSize > 0) {
    hPacked = AllocGlobalBlock(hWndOwner, (DWORD)lPackedSize);
    if (hPacked == 0) return 1;
    lpPacked = (BYTE*)LockGlobalBlock(hWndOwner, hPacked);
    if (lpPacked == 0 || ReadPieces(hWndOwner, nSlot, lpszPath, lpPacked, lPackedSize) != 0) {
      FreeGlobalBlock(&hPacked);
      return 1;
    }
  }
  // What a stream does not reach stays black.
  std::memset(lpBits, 0, (size_t)lImageSize);
  if (nMethod == PACK_RUN_TABLE) {
    DecodeRunTable(lpBits, lImageSize, lpPacked, lPackedSize, abTable);
  } else if (nMethod == PACK_LZSS) {
    DecodeLzss(lpPacked, lpBits, lPackedSize, lImageSize);
  } else {
    FreeGlobalBlock(&hPacked);
    ReportPictureError(hWndOwner, MSG_PACK_UNSUPPORTED, lpszPath);
    return 1;
  }
  FreeGlobalBlock(&hPacked);
  return 0;
}
