// Text reading out of a slot's buffer window (lines and tokens, and the
// numbers read as tokens) and the text, integer and real writers.
#include <cstring>

#include "services/slotaccess.h"

#define CR 0x0D
#define LF 0x0A

// The locked window of a text read, as offsets into the buffer.
struct TextWindow {
  BYTE* lpBytes;
  LONG lOffset;  // of lPosition
  LONG lLast;    // of the last byte held
};

// The byte after the last one held counts as not LF.
static BOOL IsFollowedByLf(const TextWindow* W, LONG o) {
  return o + 1 <= W->lLast && W->lpBytes[o + 1] == LF;
}

// Locks the slot's buffer and fills the window when it does not hold the
// position (when it is empty, or after a seek moved the position out of it).
// Returns 1 with the window ready, otherwise the result of the read: 0 at
// the end of the data, -1 when refused or failed (nothing is left locked).
static LONG OpenTextWindow(HWND hWndOwner, FileSlot* S, TextWindow* W) {
  if (!S || S->wOpenStyle != OF_READ || S->wBufferSize < MIN_TEXT_BUFFER) return -1;
  W->lpBytes = (BYTE*)LockGlobalBlock(hWndOwner, S->hBuffer);
  if (!W->lpBytes) return -1;
  if (S->lWindowEnd != -1 && (S->lPosition < S->lWindowStart || S->lPosition > S->lWindowEnd))
    EmptyWindow(S);
  if (S->lWindowEnd == -1) {
    LONG lStart = _llseek(S->hFile, S->lPosition, FILE_BEGIN);
    UINT wRead = lStart < 0 ? (UINT)HFILE_ERROR : _lread(S->hFile, W->lpBytes, S->wBufferSize);
    if (wRead == (UINT)HFILE_ERROR || wRead == 0) {
      UnlockGlobalBlock(S->hBuffer);
      return wRead == 0 ? 0 : -1;
    }
    S->lPosition = S->lWindowStart = lStart;
    S->lWindowEnd = lStart + (LONG)wRead - 1;
  }
  W->lOffset = S->lPosition - S->lWindowStart;
  W->lLast = S->lWindowEnd - S->lWindowStart;
  return 1;
}

// Ends a text read whose scan stopped at offset lStop and consumed up to
// lNext: unlocks, and empties the window near its end so that the next read
// refills it from the new position.
static void CloseTextWindow(FileSlot* S, LONG lStop, LONG lNext) {
  UnlockGlobalBlock(S->hBuffer);
  S->lPosition = S->lWindowStart + lNext;
  if ((DWORD)lStop > (DWORD)(S->wBufferSize - LINE_REFILL_MARGIN)) EmptyWindow(S);
}

// Copies lLength bytes into a FILE_TEXT_SIZE destination, cut to fit.
static LONG StoreText(LPSTR lpszDest, const BYTE* lpSource, LONG lLength) {
  if (lLength > FILE_TEXT_SIZE - 1) lLength = FILE_TEXT_SIZE - 1;
  memcpy(lpszDest, lpSource, (size_t)lLength);
  lpszDest[lLength] = 0;
  return lLength;
}

LONG ReadFileLine(HWND hWndOwner, int16_t nSlot, LPSTR lpszDest) {
  FileSlot* S = OpenSlotAt(nSlot);
  TextWindow W;
  LONG lResult = OpenTextWindow(hWndOwner, S, &W);
  if (lResult != 1) return lResult;
  LONG lStart = W.lOffset;
  LONG o = lStart;
  while (o <= W.lLast && W.lpBytes[o] != CR && W.lpBytes[o] != LF) o++;
  StoreText(lpszDest, W.lpBytes + lStart, o - lStart);
  // A line ends in CR and the byte after it, or in an LF that no CR precedes
  // (text written on Linux).
  LONG lEnd = o > W.lLast ? 0 : W.lpBytes[o] == CR ? 2 : 1;
  LONG lConsumed = (o - lStart) + lEnd;
  CloseTextWindow(S, o, lStart + lConsumed);
  return lConsumed;
}

static BOOL EndsPlainToken(BYTE b) {
  return b == ' ' || b == ',' || b == '\t' || b == '"' || b == CR;
}

LONG ReadFileToken(HWND hWndOwner, int16_t nSlot, LPSTR lpszDest) {
  FileSlot* S = OpenSlotAt(nSlot);
  TextWindow W;
  LONG lResult = OpenTextWindow(hWndOwner, S, &W);
  if (lResult != 1) return lResult;
  LONG o = W.lOffset;
  while (o <= W.lLast) {
    BYTE b = W.lpBytes[o];
    if (b == ' ' || b == '\t' || b == ',') {
      o++;
    } else if (b == '"') {
      o++;
      break;
    } else if (b == CR && IsFollowedByLf(&W, o)) {
      o += 2;
    } else if (b == LF) {
      o++;
    } else {
      break;
    }
  }
  if (o > W.lLast) {
    UnlockGlobalBlock(S->hBuffer);
    S->lPosition = S->lWindowStart + o;
    return 0;
  }
  BOOL bQuoted = o > 0 && W.lpBytes[o - 1] == '"';
  LONG lStart = o;
  while (o <= W.lLast) {
    BYTE b = W.lpBytes[o];
    if (b == LF || (bQuoted ? (b == '"' || b == CR) : EndsPlainToken(b))) break;
    o++;
  }
  LONG lLength = StoreText(lpszDest, W.lpBytes + lStart, o - lStart);
  LONG lNext = o;
  if (o <= W.lLast) lNext += W.lpBytes[o] == CR ? 2 : 1;
  CloseTextWindow(S, o, lNext);
  return lLength;
}

LONG ReadScriptToken(HWND hWndOwner, int16_t nSlot, LPSTR lpszDest) {
  return ReadFileToken(hWndOwner, nSlot, lpszDest);
}

LONG ReadFileInteger(HWND hWndOwner, int16_t nSlot, LONG* plValue) {
  char szToken[FILE_TEXT_SIZE];
  *plValue = 0;
  LONG lResult = ReadFileToken(hWndOwner, nSlot, szToken);
  if (lResult != -1 && lResult != 0) *plValue = TextToInt(szToken);
  return lResult;
}

LONG ReadFileReal(HWND hWndOwner, int16_t nSlot, double* pdValue) {
  char szToken[FILE_TEXT_SIZE];
  *pdValue = 0.0;
  LONG lResult = ReadFileToken(hWndOwner, nSlot, szToken);
  if (lResult != -1 && lResult != 0) *pdValue = TextToReal(szToken);
  return lResult;
}

// Writes text (cut to leave room for the ending), then one blank when
// bBlank, then CR LF when bLineEnd.
static LONG WriteTextWithEnd(HWND hWndOwner, int16_t nSlot, LPCSTR lpszText, WORD bBlank,
                             WORD bLineEnd) {
  char szLine[FILE_WRITE_TEXT_SIZE];
  int nLength = lstrlen(lpszText);
  int nMax = FILE_WRITE_TEXT_SIZE - 1 - (bBlank ? 1 : 0) - (bLineEnd ? 2 : 0);
  if (nLength > nMax) nLength = nMax;
  memcpy(szLine, lpszText, (size_t)nLength);
  if (bBlank) szLine[nLength++] = ' ';
  if (bLineEnd) {
    szLine[nLength++] = CR;
    szLine[nLength++] = LF;
  }
  if (nLength == 0) return 0;
  return WriteFileBlock(hWndOwner, nSlot, szLine, (WORD)nLength, FS_FORWARD);
}

LONG WriteFileText(HWND hWndOwner, int16_t nSlot, LPCSTR lpszText, WORD bLineEnd) {
  return WriteTextWithEnd(hWndOwner, nSlot, lpszText, 0, bLineEnd);
}

LONG WriteFileInteger(HWND hWndOwner, int16_t nSlot, LONG lValue, int16_t nWidth, WORD bLineEnd) {
  return WriteTextWithEnd(hWndOwner, nSlot, IntToText(lValue, nWidth), 1, bLineEnd);
}

LONG WriteFileReal(HWND hWndOwner, int16_t nSlot, double dValue, int16_t nWidth, int16_t nDecimals,
                   WORD bLineEnd) {
  return WriteTextWithEnd(hWndOwner, nSlot, RealToText(dValue, nWidth, nDecimals), 1, bLineEnd);
}
