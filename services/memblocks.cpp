// Movable global memory blocks. Running out of memory is put to the user as
// a question: allocation and locking are retried for as long as the user
// answers anything but Cancel (and the question can be put at all).
#include "app/app.h"
#include "services/services.h"

#define NO_MEMORY_STYLE (MB_ICONQUESTION | MB_RETRYCANCEL)

// 1 when the user asks to try again.
static int16_t AskRetry(HWND hWndOwner) {
  MessageBeep(0);
  return IsRetryAnswer(
      hWndOwner, (int16_t)MessageBox(hWndOwner, szNoMemoryText, szAppCaption, NO_MEMORY_STYLE));
}

HGLOBAL AllocGlobalBlock(HWND hWndOwner, DWORD dwSize) {
  for (;;) {
    HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, dwSize);
    if (hBlock) return hBlock;
    if (!AskRetry(hWndOwner)) return 0;
  }
}

// A handle of 0 fails at once, without the question: there is no block to lock.
void* LockGlobalBlock(HWND hWndOwner, HGLOBAL hBlock) {
  if (!hBlock) return 0;
  for (;;) {
    void* lpBlock = GlobalLock(hBlock);
    if (lpBlock) return lpBlock;
    if (!AskRetry(hWndOwner)) return 0;
  }
}

void UnlockGlobalBlock(HGLOBAL hBlock) {
  if (!hBlock) return;
  while (GlobalUnlock(hBlock)) {
  }
}

void FreeGlobalBlock(HGLOBAL* phBlock) {
  if (!*phBlock) return;
  UnlockGlobalBlock(*phBlock);
  *phBlock = GlobalFree(*phBlock);
}
