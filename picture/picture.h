// Picture files and display: the picture reader, the two unpackers, the
// screen window, the load dispatcher and the device-independent copy.
#pragma once

#include "anim/anim.h"
#include "windows.h"

// ---- The current picture ------------------------------------------------------
extern HBITMAP hCurrentBitmap;    // device-dependent bitmap shown, 0 when none
extern HPALETTE hCurrentPalette;  // its palette, 0 for pictures above 8 bits

// The load settings (bDrawOnCurrent, bMaskedDraw, nKeyRed, nKeyGreen, nKeyBlue,
// nKeyRange) are set by the script loader and declared with it in anim/anim.h.

// ---- Screen window state ------------------------------------------------------
extern int16_t cxScreenClient;  // client size from the last WM_SIZE
extern int16_t cyScreenClient;
extern int16_t nPictureMaxX;  // current picture's width and height less 1
extern int16_t nPictureMaxY;
extern int16_t nScrollMaxX;  // scroll range maxima (ranges run from 0)
extern int16_t nScrollMaxY;
extern int16_t nScrollPosX;  // picture pixel at the window's top left corner
extern int16_t nScrollPosY;

// ---- Picture file reader ----------------------------------------------------------
#define PICTURE_PATH_SIZE 146      // joined directory and name, with the zero
#define PICTURE_HEADER_BLOCK 1064  // BITMAPINFOHEADER and 256 RGBQUAD entries
#define PICTURE_TABLE_AREA 1028    // value table of a packed container
#define PICTURE_READ_PIECE 65534   // the largest single file read
#define CONTAINER_MAGIC 0x5343     // the bytes "CS"
#define CONTAINER_HEADER_SIZE 48

// Kinds of picture file, as told by their first two bytes.
#define PICTURE_KIND_BM 0
#define PICTURE_KIND_CONTAINER 1

// Container methods.
#define PACK_PLAIN 0
#define PACK_RUN_TABLE 1
#define PACK_LZSS 2

// Message ids of the reader (string table).
#define MSG_FILE_NOT_FOUND 69
#define MSG_FILE_EMPTY 73
#define MSG_FILE_READ_ERROR 75
#define MSG_FILE_READ_PAST_END 77
#define MSG_NOT_A_BITMAP 81
#define MSG_BITMAP_UNSUPPORTED 82
#define MSG_PACK_UNSUPPORTED 84
#define MSG_NO_FREE_SLOT 50

// Reads a BM file or a picture container into a device-dependent bitmap and
// palette. Returns the bitmap or 0 (after its own message box). *phPalette is
// replaced once the palette stage is reached; *phHeader and *phBits receive
// locked blocks that the caller frees with FreeGlobalBlock after every call.
HBITMAP ReadPictureFile(HWND hWndOwner, LPCSTR lpszDir, LPCSTR lpszName, HPALETTE* phPalette,
                        int16_t* px, int16_t* py, HGLOBAL* phHeader, HGLOBAL* phBits);
// Headers, colour table, palette, pixels and bitmap; the slot's position is
// the header position. nMethod, nTableSize and lPackedSize only for a container.
HBITMAP ReadBitmapBody(HWND hWndOwner, int16_t nSlot, LPCSTR lpszPath, int16_t nKind,
                       int16_t nMethod, int16_t nTableSize, LONG lPackedSize, HPALETTE* phPalette,
                       HGLOBAL* phHeader, HGLOBAL* phBits);
// Value table and packed data of a container, unpacked into lpBits
// (lImageSize bytes). 0 success, 1 failure.
int16_t ReadPackedPixels(HWND hWndOwner, int16_t nSlot, LPCSTR lpszPath, int16_t nMethod,
                         int16_t nTableSize, LONG lPackedSize, BYTE* lpBits, LONG lImageSize);

// ---- Unpackers ----------------------------------------------------------------------
#define LZSS_RING_SIZE 4096
#define LZSS_RING_START 0xFEE  // 4078: the first position written by a call
#define LZSS_MAX_MATCH 18
#define LZSS_MIN_MATCH 3

// The LZSS ring: zero at start; each call clears all but its last 18 bytes.
extern BYTE abLzssRing[LZSS_RING_SIZE];

// Run-length coding of 32-bit units with a table of frequent values. Stops at
// the end code, at the end of the input (lInSize bytes) or when the output
// (lOutSize bytes) is full. lpTable holds PICTURE_TABLE_AREA bytes. Returns 0.
int16_t DecodeRunTable(BYTE* lpOut, LONG lOutSize, const BYTE* lpIn, LONG lInSize,
                       const BYTE* lpTable);
// LZSS with the persistent 4096-byte ring. Stops when the input is used up or
// the output (lOutSize bytes) is full. Returns the number of bytes written.
LONG DecodeLzss(const BYTE* lpIn, BYTE* lpOut, LONG lInSize, LONG lOutSize);

// ---- Screen window -------------------------------------------------------------
#define HOST_NEW_PICTURE 301  // WM_COMMAND id sent to the host after a replace

LRESULT SCREENPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void OnScreenSize(HWND hwnd, LPARAM lParam);
void OnScreenPaint(HWND hwnd);
void OnScreenKeyDown(HWND hwnd, WPARAM wKey);
void OnScreenHScroll(HWND hwnd, int16_t nCode, int16_t nPos);
void OnScreenVScroll(HWND hwnd, int16_t nCode, int16_t nPos);
int16_t OnScreenPaletteChanged(HWND hwnd, HWND hwndChanged, HPALETTE hPalette);
void DrawCurrentPicture(HDC hdc);
void RedrawScreenNow(HWND hwnd);
void UpdateScrollBars(HWND hwnd);
void AnnounceNewPicture(HWND hHost, HBITMAP hBitmap);
void ClearCurrentPicture(void);

// ---- Load dispatcher ---------------------------------------------------------------
// 0 shown or handled, 1 not readable; for a script LoadAnimationScript's result.
int16_t LoadAndShowPicture(HWND hWndOwner, LPCSTR lpszDir, LPCSTR lpszName);

// ---- Device-independent copy --------------------------------------------------------
// A new bitmap with the same picture, through a DIB in the palette's colours;
// 0 when memory is refused or the picture is too wide to copy.
HBITMAP DuplicateBitmap(HWND hWndOwner, HBITMAP hBitmap, HPALETTE hPalette);
