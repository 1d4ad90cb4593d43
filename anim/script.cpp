// The animation script loader: finds the "Rud Data" line, builds the base
// picture, fills the frame tables and arms the timers (or the click hook).
//
// Refusals that keep the tables sound (see docs/program-anim.md):
// - NOL_OFF, NOL_OF2 and NOL_MOV without a file name fail the load;
// - a sequence beyond the 100 entries of SequenceStart fails the load;
// - a next-script name longer than szNextScript holds fails the load;
// - a frame name longer than the 13 characters of its field is read but not
//   recorded, so later records never share it by a cut name;
// - NOL_SET, NOL_MAG and MSK_MAG naming a script fail the load instead of
//   starting a nested load;
// - the progress text stops growing when its buffer is full;
// - a load that would start while another is still reading (from the modal
//   loop of one of its message boxes) is refused.
#include "anim/anim.h"
#include "app/app.h"
#include "picture/picture.h"
#include "services/services.h"

AnimFrame FrameTable[MAX_ANIM_FRAMES + 1];
AnimFrame OverlayTable[MAX_OVERLAY_FRAMES];
int16_t SequenceStart[MAX_SEQUENCES];
int16_t nLastFrame = -1;
int16_t nLastOverlay = -1;
int16_t nLastSequence = -1;
int16_t nCurrentSequence = -1;
int16_t nStep = 0;
int16_t nRepeatLeft = 0;
WORD bLoopSequence = 0;
WORD bBackward = 0;
int16_t nPauseMin = 0;
int16_t nPauseMax = 1;
WORD bMouseMode = 0;
char szNextScript[NEXT_SCRIPT_SIZE];
int32_t dwNextScriptTime = -1;
WORD bSeamlessNext = 0;
int16_t nOverlayIndex = 0;
WORD bOverlayForward = 1;
WORD bOverlayTimerOn = 0;
HBITMAP hSavedBackground = 0;
WORD bDrawOnCurrent = 0;
WORD bMaskedDraw = 0;
int16_t nKeyRed = 0, nKeyGreen = 0, nKeyBlue = 0, nKeyRange = 0;

#define SCRIPT_BUFFER_SIZE 65534
#define CAPTION_SIZE 145
#define DEFAULT_KEY_RANGE 5
#define FIRST_TICK_MS 200

// "なし" (none): the next script of a script that names none.
static const char kNoNextScript[] = "\x82\xC8\x82\xB5";
static const char kProgressStart[] = "Rud loading...";

// State of the load in progress.
static int16_t nScriptSlot;
static char szScriptDir[ANIM_TOKEN_SIZE];
static char szToken[FILE_TEXT_SIZE];
static char szProgress[PROGRESS_TEXT_SIZE];
static char szSavedCaption[CAPTION_SIZE];
static WORD bNoAuto;
static WORD bShown;
static WORD bLoading;  // 1 while a load reads its script

static int IsWord(LPCSTR word) { return lstrcmpi(szToken, word) == 0; }

// The next token into szToken: 0 when there is one, 1 at the end of the data
// or on a failed read (either ends a statement's operands and fails the load).
static int NextToken(void) { return ReadScriptToken(hMainWnd, nScriptSlot, szToken) > 0 ? 0 : 1; }

static int16_t TokenNumber(void) { return (int16_t)TextToInt(szToken); }

static void ShowProgress(HWND hwnd) { SetWindowText(hwnd, szProgress); }

static void AppendProgressDot(HWND hwnd) {
  if (lstrlen(szProgress) < PROGRESS_TEXT_SIZE - 1) lstrcat(szProgress, ".");
  ShowProgress(hwnd);
}

// True when the name has the extension "rud", told as the dispatcher tells it.
static int NamesScript(LPCSTR name) {
  int16_t dot = FindLastChar(name, '.');
  if (dot < 0 || name[dot + 1] == 0) return 0;
  return lstrcmpi(MidText(name, dot + 1, 3), "rud") == 0;
}

void FreeTableBitmaps(AnimFrame* table, int count) {
  for (int i = 0; i < count; i++) {
    if (!table[i].shared) {
      if (table[i].hBitmap) DeleteObject(table[i].hBitmap);
      if (table[i].hPalette) DeleteObject(table[i].hPalette);
    }
    table[i].hBitmap = 0;
    table[i].hPalette = 0;
    table[i].shared = 0;
  }
}

static void ResetAnimation(HWND hwnd) {
  StopAnimationTimer(hwnd);
  if (bOverlayTimerOn) {
    KillTimer(hwnd, OVERLAY_TIMER_ID);
    bOverlayTimerOn = 0;
  }
  bMouseMode = 0;
  RemoveClickHook();
  bNoAuto = 0;
  bShown = 0;
  nLastFrame = -1;
  nLastOverlay = -1;
  nLastSequence = -1;
  nCurrentSequence = -1;
  nPauseMax = 1;
  nPauseMin = 0;
  lstrcpy(szNextScript, kNoNextScript);
  dwNextScriptTime = -1;
  if (hSavedBackground) {
    DeleteObject(hSavedBackground);
    hSavedBackground = 0;
  }
  FreeTableBitmaps(FrameTable, MAX_ANIM_FRAMES);
  FreeTableBitmaps(OverlayTable, MAX_OVERLAY_FRAMES);
  GetWindowText(hwnd, szSavedCaption, CAPTION_SIZE);
  lstrcpy(szProgress, kProgressStart);
}

// Finds the "Rud Data" line. 0 when found, 1 at the end or on a read failure.
static int FindScriptHeader(void) {
  char szLine[FILE_TEXT_SIZE];
  for (;;) {
    if (ReadFileLine(hMainWnd, nScriptSlot, szLine) <= 0) return 1;
    if (lstrcmpi(TrimText(szLine), "Rud Data") == 0) return 0;
  }
}

// Brings the screen window up to date at once and keeps it valid.
static void ShowPictureNow(HWND hwnd) {
  UpdateWindow(hwnd);
  RedrawScreenNow(hScreenWnd);
  ValidateRect(hScreenWnd, 0);
  bShown = 1;
}

// Adds the file szToken to a table. 0 on success, 1 on failure.
static int AddFrame(HWND hwnd, AnimFrame* table, int16_t* pnLast, int16_t capacity,
                    int16_t sequence) {
  if (*pnLast + 1 >= capacity) return 1;
  int16_t last = ++*pnLast;
  AnimFrame* rec = &table[last];
  rec->sequence = sequence;
  for (int16_t i = 0; i < last; i++) {
    if (!table[i].shared && table[i].name[0] && lstrcmpi(table[i].name, szToken) == 0) {
      rec->hBitmap = table[i].hBitmap;
      rec->hPalette = table[i].hPalette;
      rec->x = table[i].x;
      rec->y = table[i].y;
      rec->shared = 1;
      rec->name[0] = 0;
      return 0;
    }
  }
  AppendProgressDot(hwnd);
  HGLOBAL hHeader = 0, hBits = 0;
  rec->hBitmap = ReadPictureFile(hwnd, szScriptDir, szToken, &rec->hPalette, &rec->x, &rec->y,
                                 &hHeader, &hBits);
  FreeGlobalBlock(&hHeader);
  FreeGlobalBlock(&hBits);
  if (IsShutDown()) FreeTableBitmaps(rec, 1);
  if (lstrlen(szToken) < ANIM_NAME_SIZE)
    lstrcpy(rec->name, szToken);
  else
    rec->name[0] = 0;
  rec->shared = 0;
  return rec->hBitmap == 0;
}

// Writes the settings into the last record and copies them over the records
// from `from` on.
static void SetSequenceSettings(AnimFrame* table, int16_t from, int16_t last,
                                const AnimFrame* settings) {
  for (int16_t i = from; i <= last; i++) {
    AnimFrame* rec = &table[i];
    rec->loop = settings->loop;
    rec->countMax = settings->countMax;
    rec->interval = settings->interval;
    rec->mode = settings->mode;
    rec->countMinOrX0 = settings->countMinOrX0;
    rec->dblOrY0 = settings->dblOrY0;
    rec->dx = settings->dx;
    rec->dy = settings->dy;
  }
}

static int IsLoopWord(void) { return IsWord("NO_LOOP") || IsWord("LP_LOOP"); }

// Reads file names into the table until a loop word (or DBL when allowed).
// At least one name is required.
static int ReadFrameList(HWND hwnd, AnimFrame* table, int16_t* pnLast, int16_t capacity,
                         int16_t sequence, int bDblEnds, int bDotPerName) {
  int16_t count = 0;
  for (;;) {
    if (NextToken()) return 1;
    if (IsLoopWord() || (bDblEnds && IsWord("DBL"))) break;
    if (bDotPerName) AppendProgressDot(hwnd);
    if (AddFrame(hwnd, table, pnLast, capacity, sequence)) return 1;
    count++;
  }
  return count == 0;
}

// Opens a new sequence of FrameTable. 0 on success, 1 when the table is full.
static int OpenSequence(void) {
  if (nLastSequence + 1 >= MAX_SEQUENCES) return 1;
  nLastSequence++;
  SequenceStart[nLastSequence] = nLastFrame + 1;
  return 0;
}

static int StatementNext(WORD bSeamless) {
  if (NextToken()) return 1;
  if (lstrlen(szToken) >= NEXT_SCRIPT_SIZE) return 1;
  lstrcpy(szNextScript, szToken);
  if (NextToken()) return 1;
  dwNextScriptTime = TextToInt(szToken);
  bSeamlessNext = bSeamless;
  return 0;
}

static int StatementTime(void) {
  if (NextToken()) return 1;
  if (IsWord("mouse")) {
    bMouseMode = 1;
    if (NextToken()) return 1;
  }
  if (IsWord("no_auto")) {
    bNoAuto = 1;
    if (NextToken()) return 1;
  }
  if (IsWord("min")) {
    if (NextToken()) return 1;
    nPauseMin = TokenNumber();
    if (NextToken()) return 1;
  }
  if (IsWord("max") && NextToken()) return 1;
  nPauseMax = TokenNumber();
  return 0;
}

// NOL_SET (bDraw 0), NOL_MAG (bDraw 1) and MSK_MAG (bDraw 1, bMasked 1)
// through the load dispatcher, with the script's directory.
static int ShowBasePicture(HWND hwnd, LPCSTR name, WORD bDraw, WORD bMasked) {
  if (NamesScript(name)) return 1;
  if (bDraw) AppendProgressDot(hwnd);
  bDrawOnCurrent = bDraw;
  if (bDraw) bMaskedDraw = bMasked;
  if (LoadAndShowPicture(hwnd, szScriptDir, name)) return 1;
  if (!bDraw) ShowProgress(hwnd);
  return 0;
}

static int StatementMasked(HWND hwnd) {
  char szName[ANIM_TOKEN_SIZE];
  if (NextToken()) return 1;
  lstrcpy(szName, szToken);
  if (NextToken()) return 1;
  nKeyRange = DEFAULT_KEY_RANGE;
  if (IsWord("range")) {
    if (NextToken()) return 1;
    nKeyRange = TokenNumber();
    if (NextToken()) return 1;
  }
  nKeyRed = TokenNumber();
  if (NextToken()) return 1;
  nKeyGreen = TokenNumber();
  if (NextToken()) return 1;
  nKeyBlue = TokenNumber();
  // Later keywords are tested on the file name.
  lstrcpy(szToken, szName);
  return ShowBasePicture(hwnd, szName, 1, 1);
}

static int StatementFlip(HWND hwnd) {
  if (!bShown) ShowPictureNow(hwnd);
  if (OpenSequence()) return 1;
  int16_t from = SequenceStart[nLastSequence];
  if (ReadFrameList(hwnd, FrameTable, &nLastFrame, MAX_ANIM_FRAMES, nLastSequence, 1, 0)) return 1;
  AnimFrame s = {};
  if (IsWord("DBL")) {
    s.dblOrY0 = 1;
    if (NextToken()) return 1;
  }
  s.loop = IsWord("NO_LOOP") ? 0 : 1;
  if (NextToken()) return 1;
  if (IsWord("min")) {
    if (NextToken()) return 1;
    s.countMinOrX0 = TokenNumber();
    if (NextToken()) return 1;
  }
  if (IsWord("max") && NextToken()) return 1;
  s.countMax = TokenNumber();
  if (NextToken()) return 1;
  s.interval = (WORD)TextToInt(szToken);
  s.mode = MM_NONE;
  SetSequenceSettings(FrameTable, from, nLastFrame, &s);
  return 0;
}

static int StatementOverlay(HWND hwnd) {
  if (!bShown) ShowPictureNow(hwnd);
  nLastOverlay = -1;
  FreeTableBitmaps(OverlayTable, MAX_OVERLAY_FRAMES);
  if (ReadFrameList(hwnd, OverlayTable, &nLastOverlay, MAX_OVERLAY_FRAMES, 0, 1, 0)) return 1;
  AnimFrame s = {};
  if (IsWord("DBL") && NextToken()) return 1;
  s.loop = IsWord("NO_LOOP") ? 0 : 1;
  if (NextToken()) return 1;
  s.interval = (WORD)TextToInt(szToken);
  SetSequenceSettings(OverlayTable, 0, nLastOverlay, &s);
  return 0;
}

static int StatementMove(HWND hwnd) {
  if (!bShown) ShowPictureNow(hwnd);
  if (OpenSequence()) return 1;
  int16_t from = SequenceStart[nLastSequence];
  if (ReadFrameList(hwnd, FrameTable, &nLastFrame, MAX_ANIM_FRAMES, nLastSequence, 0, 1)) return 1;
  AnimFrame s = {};
  s.loop = IsWord("NO_LOOP") ? 0 : 1;
  if (NextToken()) return 1;
  s.countMax = TokenNumber();
  if (NextToken()) return 1;
  s.interval = (WORD)TextToInt(szToken);
  if (NextToken()) return 1;
  s.mode = IsWord("mov")       ? MM_MOV
           : IsWord("clr")     ? MM_CLR
           : IsWord("mov_clr") ? MM_MOV_CLR
                               : MM_PLAIN;
  if (NextToken()) return 1;
  s.countMinOrX0 = TokenNumber();
  if (NextToken()) return 1;
  s.dblOrY0 = TokenNumber();
  if (NextToken()) return 1;
  s.dx = TokenNumber();
  if (NextToken()) return 1;
  s.dy = TokenNumber();
  SetSequenceSettings(FrameTable, from, nLastFrame, &s);
  return 0;
}

// One token and the statements it starts, each tested on the last token the
// statement before it read. 0 to go on, 1 when the load fails.
static int RunStatements(HWND hwnd) {
  if (IsWord("NXT_SET") && StatementNext(1)) return 1;
  if (IsWord("CHG_SET") && StatementNext(0)) return 1;
  if (IsWord("TIM_SET") && StatementTime()) return 1;
  if (IsWord("NOL_SET")) {
    if (NextToken() || ShowBasePicture(hwnd, szToken, 0, 0)) return 1;
  }
  if (IsWord("NOL_MAG")) {
    if (NextToken() || ShowBasePicture(hwnd, szToken, 1, 0)) return 1;
  }
  if (IsWord("MSK_MAG") && StatementMasked(hwnd)) return 1;
  if (IsWord("SHW_NOW")) ShowPictureNow(hwnd);
  if (IsWord("NOL_OFF") && StatementFlip(hwnd)) return 1;
  if (IsWord("NOL_OF2") && StatementOverlay(hwnd)) return 1;
  if (IsWord("NOL_MOV") && StatementMove(hwnd)) return 1;
  return 0;
}

// The end of a successful load: first sequence, timers, next-script time.
// The timer question can end with the program shut down: then nothing more
// starts.
static void FinishLoad(HWND hwnd) {
  SetWindowText(hwnd, szSavedCaption);
  FrameTable[nLastFrame + 1].sequence = nLastSequence + 1;
  CloseFileSlot(nScriptSlot);
  if (nLastSequence >= 0) {
    nCurrentSequence = RandomBelow(nLastSequence + 1);
    if (!bMouseMode) {
      if (StartAnimationTimer(hwnd, FIRST_TICK_MS) == 0) ShowTimerStopped(hwnd);
    } else {
      InstallClickHook();
    }
    if (IsShutDown()) return;
    StartSequence(hwnd);
  }
  if (dwNextScriptTime >= 0)
    dwNextScriptTime = (int32_t)(GetCurrentTime() + (DWORD)dwNextScriptTime * 500);
  if (nLastOverlay >= 0) {
    if (SetTimer(hwnd, OVERLAY_TIMER_ID, OverlayTable[0].interval, 0) == 0) {
      ShowTimerStopped(hwnd);
    } else {
      bOverlayTimerOn = 1;
      nOverlayIndex = 0;
      bOverlayForward = 1;
    }
  }
  if (nLastSequence < 2 && nPauseMax < 4 && !bNoAuto) {
    nPauseMax = 4;
    nPauseMin = 1;
  }
}

// Everything after the slot is open: the header, the reset, the statements.
// A load that finds the program shut down stops and fails.
static int16_t ReadScript(HWND hwnd) {
  if (FindScriptHeader() || IsShutDown()) {
    CloseFileSlot(nScriptSlot);
    return 1;
  }
  ResetAnimation(hwnd);
  for (;;) {
    LONG result = ReadScriptToken(hMainWnd, nScriptSlot, szToken);
    if (result == 0) break;
    if (result < 0 || RunStatements(hwnd) || IsShutDown()) {
      CloseFileSlot(nScriptSlot);
      return 1;
    }
  }
  FinishLoad(hwnd);
  return IsShutDown();
}

int16_t LoadAnimationScript(HWND hwnd, LPCSTR dir, LPCSTR name) {
  if (bLoading) return 1;
  // The directory is used to the end of the load; callers may pass a result
  // buffer of the text operations, so it is copied first.
  if (lstrlen(dir) >= ANIM_TOKEN_SIZE) return 1;
  lstrcpy(szScriptDir, dir);
  nScriptSlot = FindFreeFileSlot();
  if (nScriptSlot < 0) return 1;
  if (OpenFileSlot(hwnd, ConcatText(szScriptDir, name), OF_READ, nScriptSlot, 1,
                   SCRIPT_BUFFER_SIZE))
    return 1;
  bLoading = 1;
  int16_t result = ReadScript(hwnd);
  bLoading = 0;
  return result;
}
