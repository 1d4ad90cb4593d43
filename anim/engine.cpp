// The animation engine: timer 1 plays the sequences one at a time with pauses
// between them and loads the scheduled next file; timer 3 cycles the overlay.
#include "anim/anim.h"
#include "app/app.h"
#include "picture/picture.h"
#include "services/services.h"

UINT idAnimTimer = 0;

// 1 while the scheduled next file is being loaded. A message box of that load
// runs a modal loop in which timer 1 goes on ticking; those ticks do nothing,
// so that loads and their boxes never nest.
static WORD bLoadingNext = 0;

#define MSG_TIMER_RETRY 5
#define MSG_TIMER_STOPPED 27

void ShowTimerStopped(HWND hwnd) {
  if (!IsShutDown()) ShowMessageBox(hwnd, MSG_TIMER_STOPPED, 0, MB_ICONASTERISK);
}

UINT StartAnimationTimer(HWND hwnd, UINT elapse) {
  StopAnimationTimer(hwnd);
  idAnimTimer = SetTimer(hwnd, ANIM_TIMER_ID, elapse, (TIMERPROC)lpfnTimerProc);
  while (idAnimTimer == 0) {
    if (!IsRetryAnswer(hwnd,
                       ShowMessageBox(hwnd, MSG_TIMER_RETRY, 1, MB_ICONQUESTION | MB_RETRYCANCEL)))
      break;
    idAnimTimer = SetTimer(hwnd, ANIM_TIMER_ID, elapse, (TIMERPROC)lpfnTimerProc);
  }
  return idAnimTimer;
}

void StopAnimationTimer(HWND hwnd) {
  if (idAnimTimer != 0) {
    KillTimer(hwnd, ANIM_TIMER_ID);
    idAnimTimer = 0;
  }
}

void TimerProc(HWND hwnd, UINT message, UINT id, DWORD time) {
  (void)message;
  (void)id;
  (void)time;
  AnimationTick(hwnd);
}

static AnimFrame* CurrentFirst(void) { return &FrameTable[SequenceStart[nCurrentSequence]]; }

static int IsDblSequence(const AnimFrame* S) { return S->mode == MM_NONE && S->dblOrY0 != 0; }

// A loaded frame of the sequence being played.
static int BelongsToCurrent(int index) {
  return index <= nLastFrame && FrameTable[index].hBitmap != 0 &&
         FrameTable[index].sequence == nCurrentSequence;
}

// Loads the scheduled next file; the screen is painted over (NXT_SET) or
// erased and repainted (CHG_SET).
static void LoadNextScript(HWND hwnd) {
  // The load resets szNextScript, so it works on a copy.
  char szName[NEXT_SCRIPT_SIZE];
  lstrcpy(szName, szNextScript);
  WORD bSeamless = bSeamlessNext;
  bLoadingNext = 1;
  SetWaitCursor(1);
  bDrawOnCurrent = 0;
  if (LoadAndShowPicture(hwnd, szWorkDir, szName) == 0) {
    if (!bSeamless) {
      InvalidateRect(hScreenWnd, 0, TRUE);
      UpdateWindow(hScreenWnd);
    } else {
      RedrawScreenNow(hScreenWnd);
      ValidateRect(hScreenWnd, 0);
    }
  } else if (lstrcmp(szNextScript, szName) == 0) {
    // A file that cannot be loaded is reported once: trying it again on every
    // tick would raise the same message box without end.
    dwNextScriptTime = -1;
  }
  SetWaitCursor(0);
  bLoadingNext = 0;
}

void AnimationTick(HWND hwnd) {
  if (bLoadingNext) return;
  if (nCurrentSequence == -1) {
    StopAnimationTimer(hwnd);
    return;
  }
  int16_t first = SequenceStart[nCurrentSequence];
  int16_t index = first + nStep;
  if (nStep == 0 && StartAnimationTimer(hwnd, FrameTable[index].interval) == 0)
    ShowTimerStopped(hwnd);
  if (IsShutDown()) return;  // closed inside the timer question
  if (dwNextScriptTime >= 0 && GetCurrentTime() > (DWORD)dwNextScriptTime) {
    LoadNextScript(hwnd);
    return;
  }
  DrawAnimationFrame(hwnd, index);

  AnimFrame* S = CurrentFirst();
  int16_t step = IsDblSequence(S) ? 2 : 1;
  int canAdvance = BelongsToCurrent(index + step);
  int move = 0;
  if (!bLoopSequence) {
    if (canAdvance) {
      nStep += step;
      move = 1;
    } else if (nRepeatLeft > 1) {
      nRepeatLeft--;
      nStep = 0;
    } else {
      SwitchSequence(hwnd);
    }
  } else if (!bBackward) {
    if (canAdvance) {
      nStep += step;
      move = 1;
    } else {
      bBackward = 1;
      nStep = nStep - step < 0 ? 0 : nStep - step;
    }
  } else if (nStep > 0) {
    nStep = nStep - step < 0 ? 0 : nStep - step;
    move = 1;
  } else if (nRepeatLeft > 1) {
    nRepeatLeft--;
    bBackward = 0;
    nStep = 0;
  } else {
    SwitchSequence(hwnd);
  }
  if (move) {
    S->x += S->dx;
    S->y += S->dy;
  }
}

void SwitchSequence(HWND hwnd) {
  AnimFrame* S = CurrentFirst();
  if (S->mode == MM_CLR || S->mode == MM_MOV_CLR)
    RestoreSavedBackground(hwnd, hCurrentBitmap, hSavedBackground);
  int16_t previous = nCurrentSequence;
  do {
    nCurrentSequence = RandomBelow(nLastSequence + 1);
  } while (nCurrentSequence == previous && nLastSequence > 0);
  if (!bMouseMode) {
    // Half seconds to milliseconds in 16 bits, plus one millisecond.
    int16_t nPause = RandomBelow(nPauseMax - nPauseMin + 1) + nPauseMin;
    UINT elapse = (UINT)(nPause * 500 + 1);
    if (StartAnimationTimer(hwnd, elapse) == 0) ShowTimerStopped(hwnd);
  } else {
    StopAnimationTimer(hwnd);
  }
  if (IsShutDown()) return;
  StartSequence(hwnd);
}

void StartSequence(HWND hwnd) {
  AnimFrame* S = CurrentFirst();
  if (S->mode >= MM_PLAIN && S->mode <= MM_MOV_CLR) {
    S->x = S->countMinOrX0;
    S->y = S->dblOrY0;
    nRepeatLeft = S->countMax;
    if (hSavedBackground) {
      DeleteObject(hSavedBackground);
      hSavedBackground = 0;
    }
    // Without a copy (no picture, or no memory) the sequence draws without
    // restoring what it covered.
    if (S->mode >= MM_MOV && hCurrentBitmap)
      hSavedBackground = DuplicateBitmap(hwnd, hCurrentBitmap, hCurrentPalette);
  } else {
    nRepeatLeft = S->countMinOrX0 + RandomBelow(S->countMax - S->countMinOrX0 + 1);
  }
  bLoopSequence = S->loop;
  bBackward = 0;
  nStep = 0;
}

void OnOverlayTimer(HWND hwnd) {
  if (nLastOverlay < 0) return;
  DrawOverlayFrame(hwnd, nOverlayIndex);
  if (OverlayTable[0].loop == 0) {
    nOverlayIndex = nOverlayIndex >= nLastOverlay ? 0 : nOverlayIndex + 1;
  } else if (nLastOverlay == 0) {
    nOverlayIndex = 0;  // a single frame shows on every tick
  } else if (bOverlayForward) {
    if (nOverlayIndex < nLastOverlay) {
      nOverlayIndex++;
    } else {
      nOverlayIndex--;
      bOverlayForward = 0;
    }
  } else if (nOverlayIndex > 0) {
    nOverlayIndex--;
  } else {
    nOverlayIndex++;
    bOverlayForward = 1;
  }
}
