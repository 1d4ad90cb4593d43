// Services: text and path operations with their static result buffers, movable
// global memory blocks with the retry question, and the file slot table with
// buffered block, line and token reading and the writers.
#pragma once

#include "windows.h"

// ---- Text and path operations ------------------------------------------------------
// Every result lies in a static buffer that the next call using the same
// buffer overwrites. A result longer than its buffer is cut at the buffer.
#define TEXT_BUFFER_SIZE 256
#define HEX_TEXT_SIZE 460
#define HEX_BYTES_MAX 153  // BytesToHexText gives the empty text above this

extern char szTextBuffer[TEXT_BUFFER_SIZE];  // FormatText, FormatText2; shared scratch text
extern char szConcatText[TEXT_BUFFER_SIZE];
extern char szNumberText[TEXT_BUFFER_SIZE];
extern char szHexText[HEX_TEXT_SIZE];
extern char szLeftResult[TEXT_BUFFER_SIZE];
extern char szRightResult[TEXT_BUFFER_SIZE];
extern char szMidResult[TEXT_BUFFER_SIZE];
extern char szFieldText[TEXT_BUFFER_SIZE];
extern char szTrimmedText[TEXT_BUFFER_SIZE];
extern LPCSTR lpFieldScan;  // NextField's scan position in the caller's text

// The arguments are texts (LPCSTR cast to LONG_PTR) for %s, numbers otherwise.
LPSTR FormatText(LPCSTR lpszFormat, LONG_PTR lArg);
LPSTR FormatText2(LPCSTR lpszFormat, LONG_PTR lArg1, LONG_PTR lArg2);
// Changes the text in place; the buffer needs room for one more byte.
LPSTR NormalizeDirectory(LPSTR lpszDir);
LPSTR ConcatText(LPCSTR lpszA, LPCSTR lpszB);
LONG TextToInt(LPCSTR lpszText);
double TextToReal(LPCSTR lpszText);
LPSTR IntToText(LONG lValue, int16_t nWidth);
LPSTR RealToText(double dValue, int16_t nWidth, int16_t nDecimals);
LPSTR LongToHexText(LONG lValue, int16_t nWidth);
LPSTR BytesToHexText(const BYTE* lpBytes, int16_t nCount);
LPSTR LeftText(LPCSTR lpszText, int16_t n);
LPSTR RightText(LPCSTR lpszText, int16_t n);
LPSTR MidText(LPCSTR lpszText, int16_t nStart, int16_t n);
int16_t FindChar(LPCSTR lpszText, int16_t ch);
int16_t FindLastChar(LPCSTR lpszText, int16_t ch);
int16_t FindText(LPCSTR lpszText, LPCSTR lpszPattern, int16_t nStart);
#define FIELD_CONTINUE 1                          // NextField mode: go on with the previous text
LPSTR NextField(LPCSTR lpszText, int16_t nMode);  // 0 at the end of the text
LPSTR TrimText(LPCSTR lpszText);

// ---- Global memory blocks ----------------------------------------------------------------
// Allocation and locking ask the user to retry (string 8) until they succeed
// or the user cancels.
HGLOBAL AllocGlobalBlock(HWND hWndOwner, DWORD dwSize);  // 0 when cancelled
void* LockGlobalBlock(HWND hWndOwner, HGLOBAL hBlock);   // 0 when cancelled
void UnlockGlobalBlock(HGLOBAL hBlock);                  // undoes every lock
void FreeGlobalBlock(HGLOBAL* phBlock);                  // *phBlock is 0 once freed

// ---- File slot table -------------------------------------------------------------------------
#define MAX_FILE_SLOTS 30
#define MIN_TEXT_BUFFER 1000    // smallest buffer of a line or token slot
#define LINE_REFILL_MARGIN 500  // a text window is refilled this close to its end
// Line and token destinations hold FILE_TEXT_SIZE bytes: a longer line or
// token is consumed whole but stored cut to FILE_TEXT_SIZE - 1 bytes.
#define FILE_TEXT_SIZE 146
#define FILE_WRITE_TEXT_SIZE 256  // WriteFileText: texts up to 253 bytes with CR LF

// Directions of the block and record transfers.
#define FS_FORWARD 0
#define FS_BACKWARD 1
#define FS_CENTRED 2

// Seek modes of SeekFileSlot.
#define SEEK_TO_START 0
#define SEEK_TO_END 1

struct FileSlot {
  int16_t hFile;  // -1 marks a free slot
  OFSTRUCT ofFile;
  LONG lFileSize;
  LONG lPosition;
  WORD wRecordSize;
  LONG lRecordNumber;
  HGLOBAL hBuffer;  // 0 for an unbuffered slot
  WORD wBufferSize;
  LONG lWindowStart;  // -1 when the buffer holds nothing
  LONG lWindowEnd;
  WORD wOpenStyle;
};

extern FileSlot FileSlots[MAX_FILE_SLOTS];

// Slot indexes outside 0 .. MAX_FILE_SLOTS-1 are refused with the failure
// result of the operation (1, -1, 0 or a null pointer).
void ResetFileSlots(void);
int16_t FindFreeFileSlot(void);  // -1 when all are in use
int16_t OpenFileSlot(HWND hWndOwner, LPCSTR lpszPath, UINT style, int16_t nSlot, WORD wRecordSize,
                     WORD wBufferSize);
int16_t CloseFileSlot(int16_t nSlot);
int16_t CloseAllFileSlots(void);
LPSTR GetFileSlotPath(int16_t nSlot);
LONG GetFileSlotSize(int16_t nSlot);
int16_t DeleteNamedFile(LPCSTR lpszPath);
int16_t NamedFileExists(LPCSTR lpszPath);
int16_t SeekFileSlot(int16_t nSlot, LONG lOffset, int16_t nMode);
// Transfers return the bytes moved, 0 at the end of the data, -1 when refused
// or failed. A count above MAX_BLOCK_COUNT is refused: the system's 65535 is
// its failure value.
#define MAX_BLOCK_COUNT 65534
LONG ReadFileBlock(HWND hWndOwner, int16_t nSlot, void* lpDest, WORD wCount, int16_t nDirection);
LONG WriteFileBlock(HWND hWndOwner, int16_t nSlot, const void* lpSource, WORD wCount,
                    int16_t nDirection);
LONG ReadFileRecord(HWND hWndOwner, int16_t nSlot, void* lpDest, LONG lRecord, int16_t nDirection);
LONG WriteFileRecord(HWND hWndOwner, int16_t nSlot, const void* lpSource, LONG lRecord,
                     int16_t nDirection);
LONG ReadFileLine(HWND hWndOwner, int16_t nSlot, LPSTR lpszDest);
LONG ReadFileToken(HWND hWndOwner, int16_t nSlot, LPSTR lpszDest);
LONG ReadScriptToken(HWND hWndOwner, int16_t nSlot, LPSTR lpszDest);  // forwards to ReadFileToken
LONG ReadFileInteger(HWND hWndOwner, int16_t nSlot, LONG* plValue);
LONG ReadFileReal(HWND hWndOwner, int16_t nSlot, double* pdValue);
LONG WriteFileText(HWND hWndOwner, int16_t nSlot, LPCSTR lpszText, WORD bLineEnd);
LONG WriteFileInteger(HWND hWndOwner, int16_t nSlot, LONG lValue, int16_t nWidth, WORD bLineEnd);
LONG WriteFileReal(HWND hWndOwner, int16_t nSlot, double dValue, int16_t nWidth, int16_t nDecimals,
                   WORD bLineEnd);
