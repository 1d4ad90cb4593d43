// Animation scripts: the script loader and its frame tables, the timer-driven
// engine, the colour-keyed composition of pictures and the click hook.
#pragma once

#include "windows.h"

// ---- Frame tables -----------------------------------------------------------
#define MAX_ANIM_FRAMES 100
#define MAX_OVERLAY_FRAMES 20
#define MAX_SEQUENCES 100
#define ANIM_NAME_SIZE 14       // a frame's file name, NUL included
#define ANIM_TOKEN_SIZE 146     // a script token, NUL included
#define NEXT_SCRIPT_SIZE 145    // szNextScript, NUL included
#define PROGRESS_TEXT_SIZE 146  // the progress text, NUL included

// MoveMode of a sequence.
#define MM_NONE 0  // flip sequence and overlay
#define MM_PLAIN 1
#define MM_MOV 2
#define MM_CLR 3
#define MM_MOV_CLR 4

// One loaded picture with the settings of the sequence it belongs to. The
// fields loop .. dy are the same in every record of a sequence.
struct AnimFrame {
  int16_t sequence;  // FrameTable: its sequence; OverlayTable: 0
  HBITMAP hBitmap;
  HPALETTE hPalette;
  int16_t x, y;          // placement; first record of a moving sequence: position
  WORD loop;             // 0 for NO_LOOP, else 1
  int16_t countMax;      // flip: largest pass count; moving: pass count
  WORD interval;         // milliseconds per frame
  int16_t mode;          // MM_NONE .. MM_MOV_CLR
  int16_t countMinOrX0;  // flip: smallest pass count; moving: starting x
  int16_t dblOrY0;       // flip: 1 for DBL; moving: starting y
  int16_t dx, dy;        // moving: step
  WORD shared;           // 1: bitmap and palette belong to an earlier record
  char name[ANIM_NAME_SIZE];
};

// FrameTable keeps one record behind its frames for the end marker.
extern AnimFrame FrameTable[MAX_ANIM_FRAMES + 1];
extern AnimFrame OverlayTable[MAX_OVERLAY_FRAMES];
extern int16_t SequenceStart[MAX_SEQUENCES];
extern int16_t nLastFrame;     // -1 when empty
extern int16_t nLastOverlay;   // -1 when empty
extern int16_t nLastSequence;  // -1 when empty

// ---- Play state ---------------------------------------------------------------
extern int16_t nCurrentSequence;  // -1 when none
extern int16_t nStep;
extern int16_t nRepeatLeft;
extern WORD bLoopSequence;
extern WORD bBackward;
extern int16_t nPauseMin;  // half seconds
extern int16_t nPauseMax;
extern WORD bMouseMode;
extern char szNextScript[NEXT_SCRIPT_SIZE];
extern int32_t dwNextScriptTime;  // -1 when none
extern WORD bSeamlessNext;        // 1 for NXT_SET, 0 for CHG_SET
extern int16_t nOverlayIndex;
extern WORD bOverlayForward;
extern WORD bOverlayTimerOn;
extern HBITMAP hSavedBackground;  // 0 when none

// Settings read by the load dispatcher (LoadAndShowPicture).
extern WORD bDrawOnCurrent;  // 0 replace, 1 draw onto the current picture
extern WORD bMaskedDraw;     // with bDrawOnCurrent: 1 through the colour key
extern int16_t nKeyRed, nKeyGreen, nKeyBlue, nKeyRange;

// ---- Script loader ------------------------------------------------------------
// Reads the script dir + name, rebuilds the base picture and the tables and
// arms the timers. 0 on success, 1 on failure.
int16_t LoadAnimationScript(HWND hwnd, LPCSTR dir, LPCSTR name);
// Deletes the bitmaps and palettes that the records own and clears every
// record's handles and shared flag.
void FreeTableBitmaps(AnimFrame* table, int count);

// ---- Engine ---------------------------------------------------------------------
#define ANIM_TIMER_ID 1
#define OVERLAY_TIMER_ID 3

extern UINT idAnimTimer;  // 0 while timer 1 does not run

// The timer callback of timer 1, exported as TIMERPROC: runs AnimationTick.
// Its procedure instance lpfnTimerProc belongs to the start-up code.
void TimerProc(HWND hwnd, UINT message, UINT id, DWORD time);
void AnimationTick(HWND hwnd);
UINT StartAnimationTimer(HWND hwnd, UINT elapse);  // 0 when given up
void StopAnimationTimer(HWND hwnd);
// The notice that an animation timer could not be set (none after shutdown).
void ShowTimerStopped(HWND hwnd);
void StartSequence(HWND hwnd);
void SwitchSequence(HWND hwnd);
void DrawAnimationFrame(HWND hwnd, int16_t index);
void DrawOverlayFrame(HWND hwnd, int16_t index);
void RestoreSavedBackground(HWND hwnd, HBITMAP hDest, HBITMAP hSource);
// Every WM_TIMER of the main window (only timer 3 arrives so).
void OnOverlayTimer(HWND hwnd);

// ---- Masked composition --------------------------------------------------------
// A new bitmap: the base with every overlay pixel outside the key (within
// nKeyRange) drawn at (x, y); 0 when it got no memory.
HBITMAP ComposeMaskedPicture(HWND hwnd, HBITMAP hBase, HBITMAP hOverlay, HPALETTE hBasePalette,
                             HPALETTE hOverlayPalette, int16_t x, int16_t y, int16_t red,
                             int16_t green, int16_t blue);

// ---- Click hook -------------------------------------------------------------------
#define CLICK_RESTART_MS 50

extern HHOOK hClickHook;      // 0 when none
extern FARPROC lpfnHookProc;  // 0 when none

// The WH_CALLWNDPROC hook procedure, exported as HOOKPROC.
LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam);
void InstallClickHook(void);
void RemoveClickHook(void);
