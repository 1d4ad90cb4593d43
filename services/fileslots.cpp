// The file slot table: opening and closing slots, seeking, and block and
// record transfers, unbuffered or through a buffer block that holds a window
// of the file (reading) or the bytes not yet written (writing behind).
#include <cstring>

#include "services/slotaccess.h"

FileSlot FileSlots[MAX_FILE_SLOTS];

#define READ_ERROR ((UINT)HFILE_ERROR)

static BOOL IsWriteOnly(const FileSlot* lpSlot) {
  return lpSlot->wOpenStyle == OF_WRITE || lpSlot->wOpenStyle == OF_CREATE;
}

FileSlot* OpenSlotAt(int16_t nSlot) {
  if (nSlot < 0 || nSlot >= MAX_FILE_SLOTS || FileSlots[nSlot].hFile == -1) return 0;
  return &FileSlots[nSlot];
}

void UpdateRecordNumber(FileSlot* lpSlot) {
  lpSlot->lRecordNumber = lpSlot->lPosition / (LONG)lpSlot->wRecordSize;
}

void EmptyWindow(FileSlot* lpSlot) {
  lpSlot->lWindowStart = -1;
  lpSlot->lWindowEnd = -1;
}

// Marks a slot free; ofFile keeps what it held.
static void MarkSlotFree(FileSlot* lpSlot) {
  lpSlot->hFile = -1;
  lpSlot->lFileSize = 0;
  lpSlot->lPosition = 0;
  lpSlot->wRecordSize = 0;
  lpSlot->lRecordNumber = 0;
  lpSlot->hBuffer = 0;
  lpSlot->wBufferSize = 0;
  EmptyWindow(lpSlot);
  lpSlot->wOpenStyle = 0;
}

void ResetFileSlots(void) {
  for (int i = 0; i < MAX_FILE_SLOTS; i++) MarkSlotFree(&FileSlots[i]);
}

int16_t FindFreeFileSlot(void) {
  for (int16_t i = 0; i < MAX_FILE_SLOTS; i++)
    if (FileSlots[i].hFile == -1) return i;
  return -1;
}

// Refused with 1: an index out of range, a slot already open, a record size
// of 0, a buffer smaller than two records (compared without 16-bit wrap), and
// a buffer larger than one transfer can fill.
int16_t OpenFileSlot(HWND hWndOwner, LPCSTR lpszPath, UINT style, int16_t nSlot, WORD wRecordSize,
                     WORD wBufferSize) {
  if (nSlot < 0 || nSlot >= MAX_FILE_SLOTS || FileSlots[nSlot].hFile != -1) return 1;
  if (wRecordSize == 0) return 1;
  if (wBufferSize != 0 && 2 * (DWORD)wRecordSize > wBufferSize) return 1;
  if (wBufferSize > MAX_BLOCK_COUNT) return 1;
  FileSlot* S = &FileSlots[nSlot];
  HFILE hFile = OpenFile(lpszPath, &S->ofFile, style);
  if (hFile == HFILE_ERROR) return 1;
  S->hFile = hFile;
  S->lFileSize = S->lPosition = _llseek(hFile, 0, FILE_END);
  if (style != OF_WRITE) S->lPosition = _llseek(hFile, 0, FILE_BEGIN);
  S->wRecordSize = wRecordSize;
  UpdateRecordNumber(S);
  S->hBuffer = 0;
  S->wBufferSize = wBufferSize;
  EmptyWindow(S);
  S->wOpenStyle = style;
  if (wBufferSize == 0) return 0;
  HGLOBAL hBuffer = AllocGlobalBlock(hWndOwner, wBufferSize);
  // The slot may have been closed inside the memory question (the program
  // shut down in its modal loop): then the block is not kept.
  if (hBuffer && S->hFile == hFile) {
    S->hBuffer = hBuffer;
    return 0;
  }
  FreeGlobalBlock(&hBuffer);
  CloseFileSlot(nSlot);
  return 1;
}

// Writes out the bytes a write-behind buffer holds; the outcome is not reported.
static void FlushOnClose(FileSlot* S) {
  if (!IsWriteOnly(S) || S->lWindowEnd == -1) return;
  BYTE* lpBuffer = (BYTE*)GlobalLock(S->hBuffer);
  if (!lpBuffer) return;
  _lwrite(S->hFile, lpBuffer, (UINT)(S->lWindowEnd + 1));
  GlobalUnlock(S->hBuffer);
}

int16_t CloseFileSlot(int16_t nSlot) {
  FileSlot* S = OpenSlotAt(nSlot);
  if (!S) return 0;
  if (S->hBuffer) {
    FlushOnClose(S);
    FreeGlobalBlock(&S->hBuffer);
  }
  _lclose(S->hFile);
  MarkSlotFree(S);
  return 0;
}

int16_t CloseAllFileSlots(void) {
  for (int16_t i = 0; i < MAX_FILE_SLOTS; i++) CloseFileSlot(i);
  return 0;
}

LPSTR GetFileSlotPath(int16_t nSlot) {
  FileSlot* S = OpenSlotAt(nSlot);
  return S ? S->ofFile.szPathName : 0;
}

LONG GetFileSlotSize(int16_t nSlot) {
  FileSlot* S = OpenSlotAt(nSlot);
  return S ? S->lFileSize : 0;
}

int16_t DeleteNamedFile(LPCSTR lpszPath) {
  OFSTRUCT of;
  return OpenFile(lpszPath, &of, OF_DELETE) == HFILE_ERROR;
}

int16_t NamedFileExists(LPCSTR lpszPath) {
  OFSTRUCT of;
  return OpenFile(lpszPath, &of, OF_EXIST) == HFILE_ERROR;
}

int16_t SeekFileSlot(int16_t nSlot, LONG lOffset, int16_t nMode) {
  FileSlot* S = OpenSlotAt(nSlot);
  if (!S || IsWriteOnly(S)) return 1;
  if (!S->hBuffer)
    S->lPosition = nMode == SEEK_TO_END ? _llseek(S->hFile, 0, FILE_END)
                                        : _llseek(S->hFile, lOffset, FILE_BEGIN);
  else
    S->lPosition = nMode == SEEK_TO_END ? S->lFileSize : lOffset;
  UpdateRecordNumber(S);
  return S->lPosition < 0;
}

// Moves the position past a transfer of n bytes in the given direction; an
// unbuffered slot walking backward keeps its handle at the new position.
static void MovePosition(FileSlot* S, LONG n, int16_t nDirection) {
  if (nDirection == FS_BACKWARD) {
    S->lPosition -= n;
    if (!S->hBuffer && S->lPosition >= 0)
      S->lPosition = _llseek(S->hFile, S->lPosition, FILE_BEGIN);
  } else {
    S->lPosition += n;
  }
  UpdateRecordNumber(S);
}

static LONG ReadUnbuffered(FileSlot* S, void* lpDest, LONG n) {
  if (S->lPosition < 0) {
    _llseek(S->hFile, 0, FILE_BEGIN);
    n += S->lPosition;
  }
  UINT wRead = _lread(S->hFile, lpDest, (UINT)n);
  return wRead == READ_ERROR ? -1 : (LONG)wRead;
}

// Copies n bytes at the position out of the window, refilling it when it does
// not hold them. The window never starts behind the first byte wanted, and at
// most the bytes it holds from there are copied.
static LONG ReadBuffered(HWND hWndOwner, FileSlot* S, void* lpDest, WORD wCount,
                         int16_t nDirection) {
  LONG n = wCount;
  if (S->lPosition + n > S->lFileSize) n = S->lFileSize - S->lPosition;
  if (n <= 0) return 0;
  BYTE* lpBuffer = (BYTE*)LockGlobalBlock(hWndOwner, S->hBuffer);
  if (!lpBuffer) return -1;
  LONG p = S->lPosition;
  if (p < 0) {
    n += p;
    p = 0;
  }
  if (S->lWindowStart > p || p + n - 1 > S->lWindowEnd) {
    LONG s = p;
    if (nDirection == FS_BACKWARD) s = S->lPosition - S->wBufferSize + wCount;
    if (nDirection == FS_CENTRED) s = S->lPosition - S->wBufferSize / 2 + wCount;
    if (s < 0) s = 0;
    if (s > p) s = p;
    EmptyWindow(S);
    if (_llseek(S->hFile, s, FILE_BEGIN) == -1) {
      UnlockGlobalBlock(S->hBuffer);
      return -1;
    }
    S->lWindowStart = s;
    UINT wRead = _lread(S->hFile, lpBuffer, S->wBufferSize);
    if (wRead == READ_ERROR) {
      UnlockGlobalBlock(S->hBuffer);
      return -1;
    }
    S->lWindowEnd = s + (LONG)wRead - 1;
  }
  if (n > S->lWindowEnd - p + 1) n = S->lWindowEnd - p + 1;
  if (n < 0) n = 0;
  memcpy(lpDest, lpBuffer + (p - S->lWindowStart), (size_t)n);
  UnlockGlobalBlock(S->hBuffer);
  return n;
}

// A block that lies wholly before offset 0 reads as the end of the data in
// every direction.
LONG ReadFileBlock(HWND hWndOwner, int16_t nSlot, void* lpDest, WORD wCount, int16_t nDirection) {
  FileSlot* S = OpenSlotAt(nSlot);
  if (!S || IsWriteOnly(S) || wCount > MAX_BLOCK_COUNT) return -1;
  if (S->lPosition >= S->lFileSize || S->lPosition + wCount <= 0) return 0;
  LONG n = S->hBuffer ? ReadBuffered(hWndOwner, S, lpDest, wCount, nDirection)
                      : ReadUnbuffered(S, lpDest, wCount);
  if (n == -1) return -1;
  MovePosition(S, n, nDirection);
  return n;
}

static LONG WriteThrough(FileSlot* S, const void* lpSource, WORD wCount) {
  if (S->hBuffer) {
    EmptyWindow(S);
    S->lPosition = _llseek(S->hFile, S->lPosition, FILE_BEGIN);
    if (S->lPosition < 0) return -1;
  }
  if (wCount == 0) return 0;
  return _lwrite(S->hFile, lpSource, wCount) == wCount ? wCount : -1;
}

// The buffer holds lWindowEnd + 1 bytes; a block that would overflow it first
// writes them out. A block larger than the whole buffer then goes straight to
// the file.
static LONG WriteBehind(HWND hWndOwner, FileSlot* S, const void* lpSource, WORD wCount) {
  BYTE* lpBuffer = (BYTE*)LockGlobalBlock(hWndOwner, S->hBuffer);
  if (!lpBuffer) return -1;
  LONG lFill = S->lWindowEnd + 1;
  S->lWindowStart = lFill;
  if (lFill + wCount > S->wBufferSize) {
    if (lFill > 0 && _lwrite(S->hFile, lpBuffer, (UINT)lFill) != (UINT)lFill) {
      UnlockGlobalBlock(S->hBuffer);
      return -1;
    }
    EmptyWindow(S);
    if (wCount > S->wBufferSize) {
      UnlockGlobalBlock(S->hBuffer);
      return _lwrite(S->hFile, lpSource, wCount) == wCount ? wCount : -1;
    }
    S->lWindowStart = 0;
  }
  memcpy(lpBuffer + S->lWindowStart, lpSource, wCount);
  S->lWindowEnd = S->lWindowStart + wCount - 1;
  UnlockGlobalBlock(S->hBuffer);
  return wCount;
}

LONG WriteFileBlock(HWND hWndOwner, int16_t nSlot, const void* lpSource, WORD wCount,
                    int16_t nDirection) {
  FileSlot* S = OpenSlotAt(nSlot);
  if (!S || S->wOpenStyle == OF_READ || S->lPosition < 0 || wCount > MAX_BLOCK_COUNT) return -1;
  if (nDirection == FS_BACKWARD && S->wOpenStyle != OF_READWRITE) return -1;
  LONG n = (!S->hBuffer || S->wOpenStyle == OF_READWRITE)
               ? WriteThrough(S, lpSource, wCount)
               : WriteBehind(hWndOwner, S, lpSource, wCount);
  if (n == -1) return -1;
  MovePosition(S, n, nDirection);
  return n;
}

// Positions the slot at record lRecord (-1: the current one, which the
// position must start exactly). 0 when placed.
static int16_t PlaceAtRecord(int16_t nSlot, LONG lRecord) {
  FileSlot* S = OpenSlotAt(nSlot);
  if (!S) return 1;
  LONG lOffset =
      (LONG)((DWORD)S->wRecordSize * (DWORD)(lRecord == -1 ? S->lRecordNumber : lRecord));
  if (lRecord == -1) return S->lPosition != lOffset;
  return SeekFileSlot(nSlot, lOffset, SEEK_TO_START) != 0;
}

LONG ReadFileRecord(HWND hWndOwner, int16_t nSlot, void* lpDest, LONG lRecord, int16_t nDirection) {
  if (PlaceAtRecord(nSlot, lRecord)) return -1;
  return ReadFileBlock(hWndOwner, nSlot, lpDest, FileSlots[nSlot].wRecordSize, nDirection);
}

LONG WriteFileRecord(HWND hWndOwner, int16_t nSlot, const void* lpSource, LONG lRecord,
                     int16_t nDirection) {
  if (PlaceAtRecord(nSlot, lRecord)) return -1;
  return WriteFileBlock(hWndOwner, nSlot, lpSource, FileSlots[nSlot].wRecordSize, nDirection);
}
