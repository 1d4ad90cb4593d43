// Start-up, the message loop, the window classes, the main window's creation
// and shutdown, and fatal errors.
#include "anim/anim.h"
#include "app/app.h"
#include "controls/controls.h"
#include "picture/picture.h"
#include "services/services.h"

// Brings the program up in stages, pumps messages until WM_QUIT and releases everything on the way
// out. WinMain calls InitInstance, which runs InitApplication for the global texts, paths and
// placement, then makes the timer callback, the controls, the classes and the main window.
// Creating that window re-enters this code through WndProc, which calls OnCreateMain to build the
// screen window. OnCreateMain returns nothing, so its failure travels through ShutdownInstance and
// ReportFatalError into bFatalError, which InitInstance checks afterwards. Closing the window
// normally reaches the same ShutdownInstance with code 0.
HINSTANCE hInstance;
// Assigned only when CreateWindow returns, so it is still 0 while OnCreateMain runs; code there
// must use its hwnd parameter.
HWND hMainWnd;
HWND hScreenWnd;
char szAppCaption[APP_CAPTION_SIZE];
char szNoMemoryText[NO_MEMORY_TEXT_SIZE];
char szCommandLine[COMMAND_LINE_SIZE];
FARPROC lpfnTimerProc;
int16_t nWindowX, nWindowY, nWindowWidth, nWindowHeight;
int16_t nScreenWidth, nScreenHeight;
// Set only for codes of FATAL_EXIT_LIMIT and above, since lower ones end the process before the
// assignment.
WORD bFatalError;
WORD bShutDown;

#define MAIN_CLASS_STYLE (CS_HREDRAW | CS_VREDRAW)

int WinMain(HINSTANCE hInst, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int) {
  if (!InitInstance(hInst, hPrevInstance, lpCmdLine)) return START_FAILED_EXIT;
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // The wParam of WM_QUIT is the exit code: 0 after a normal close, where WndProc posts
  // ShutdownInstance's result.
  return msg.wParam;
}

int16_t RegisterWindowClass(UINT style, WNDPROC lpfnWndProc, int cbClsExtra, int cbWndExtra,
                            HINSTANCE hInst, HICON hIcon, HCURSOR hCursor, HBRUSH hbrBackground,
                            LPCSTR lpszMenuName, LPCSTR lpszClassName) {
  WNDCLASS wc;
  wc.style = style;
  wc.lpfnWndProc = lpfnWndProc;
  wc.cbClsExtra = cbClsExtra;
  wc.cbWndExtra = cbWndExtra;
  wc.hInstance = hInst;
  wc.hIcon = hIcon;
  wc.hCursor = hCursor;
  wc.hbrBackground = hbrBackground;
  wc.lpszMenuName = lpszMenuName;
  wc.lpszClassName = lpszClassName;
  if (RegisterClass(&wc)) return 0;
  ShowMessageBox(0, IDS_CANNOT_START, 1, MB_ICONHAND);
  return 1;
}

// The classes "Dorvik" and "Dorvik_Screen". 0 when both are registered.
static int16_t RegisterMainClasses(void) {
  HBRUSH hbrGray = GetStockObject(LTGRAY_BRUSH);
  if (RegisterWindowClass(MAIN_CLASS_STYLE, WndProc, 0, 0, hInstance, LoadIcon(hInstance, "ICON_1"),
                          LoadCursor(0, IDC_ARROW), hbrGray, 0, APP_MODULE_NAME))
    return 1;
  // The joined name must equal SCREEN_CLASS_NAME, by which OnCreateMain creates the child window.
  return RegisterWindowClass(MAIN_CLASS_STYLE, SCREENPROC, 0, 0, hInstance, 0,
                             LoadCursor(0, IDC_ARROW), hbrGray, 0,
                             ConcatText(APP_MODULE_NAME, "_Screen"));
}

// A failure after the timer callback's procedure instance was made also
// frees that instance, so that a failed start leaves nothing behind.
HWND InitInstance(HINSTANCE hInst, HINSTANCE hPrevInstance, LPSTR lpCmdLine) {
  if (InitApplication(hInst, lpCmdLine, APP_MODULE_NAME)) return 0;
  lpfnTimerProc = MakeProcInstance((FARPROC)TimerProc, hInstance);
  if (!lpfnTimerProc) {
    ShowMessageBox1(0, IDS_CALLBACK_FAILED, (LONG_PTR) "TimerProc", 1, MB_ICONHAND);
    return 0;
  }
  if (InitCustomControls(hInstance, hPrevInstance)) {
    FreeProcInstance(lpfnTimerProc);
    return 0;
  }
  // A previous instance has already registered the classes, so only the first one does it.
  if (!hPrevInstance && RegisterMainClasses()) {
    FreeCustomControlResources();
    FreeProcInstance(lpfnTimerProc);
    return 0;
  }
  // WM_CREATE is handled inside this call, so the settings, classes and timer callback must be
  // ready before it.
  hMainWnd = CreateWindow(APP_MODULE_NAME, szAppCaption, WS_OVERLAPPEDWINDOW, nWindowX, nWindowY,
                          nWindowWidth, nWindowHeight, 0, 0, hInstance, 0);
  if (!hMainWnd) {
    ShowMessageBox(0, IDS_CANNOT_START, 1, MB_ICONHAND);
    FreeCustomControlResources();
    FreeProcInstance(lpfnTimerProc);
    return 0;
  }
  if (IsFatalError()) {
    // OnCreateMain has reported and released everything; the window goes
    // too, and its WM_DESTROY does not shut down a second time.
    DestroyWindow(hMainWnd);
    return 0;
  }
  AddSystemMenuItems(hMainWnd);
  // The main window stays hidden; the picture becomes visible when AttachToHost moves the screen
  // window into a host.
  ShowWindow(hMainWnd, SW_HIDE);
  UpdateWindow(hMainWnd);
  return hMainWnd;
}

// Texts longer than their buffers are cut at the buffer.
int16_t InitApplication(HINSTANCE hInst, LPCSTR lpCmdLine, LPCSTR lpszModuleName) {
  SeedRandom();
  // ShowMessageBox loads its text through hInstance and uses szAppCaption, so both are filled
  // before the first check that can fail.
  hInstance = hInst;
  lstrcpy(szCommandLine, LeftText(lpCmdLine ? lpCmdLine : "", COMMAND_LINE_SIZE - 1));
  LoadString(hInst, IDS_APP_CAPTION, szAppCaption, APP_CAPTION_SIZE);
  LoadString(hInst, IDS_NO_MEMORY, szNoMemoryText, NO_MEMORY_TEXT_SIZE);
  if (!(GetWinFlags() & WF_ENHANCED)) {
    ShowMessageBox(0, IDS_NOT_ENHANCED, 1, MB_ICONHAND);
    return 1;
  }
  QueryCurrentDirectory(szWorkDir);
  // ResolveIniPath returns the shared szTextBuffer, so the path is copied for the later reads in
  // OnCreateMain.
  lstrcpy(szIniPath, LeftText(ResolveIniPath(lpszModuleName, szWorkDir), INI_PATH_SIZE - 1));
  ReadViewSettings(szIniPath);
  nScreenWidth = (int16_t)GetSystemMetrics(SM_CXSCREEN);
  nScreenHeight = (int16_t)GetSystemMetrics(SM_CYSCREEN);
  return 0;
}

void OnCreateMain(HWND hwnd) {
  CompactMemorySetting();
  ClearCurrentPicture();
  ResetFileSlots();
  // Relies on szCommandLine and szWorkDir from InitApplication: a non-empty command line makes it
  // ignore DEFDIR.
  ReadDirectorySettings(szIniPath);
  nPictureMaxX = 0;
  nPictureMaxY = 0;
  hScreenWnd = CreateWindow(SCREEN_CLASS_NAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                            (HMENU)SCREEN_WINDOW_ID, hInstance, 0);
  if (!hScreenWnd) {
    // 9996 is not below 9000, so this call returns with bFatalError set instead of ending the
    // process.
    ShutdownInstance(hwnd, FATAL_SCREEN_WINDOW);
    return;
  }
  if (IsFatalError()) return;
  for (int i = 0; i < MAX_ANIM_FRAMES; i++) {
    FrameTable[i].hBitmap = 0;
    FrameTable[i].hPalette = 0;
    FrameTable[i].shared = 0;
  }
  for (int i = 0; i < MAX_OVERLAY_FRAMES; i++) {
    OverlayTable[i].hBitmap = 0;
    OverlayTable[i].hPalette = 0;
    OverlayTable[i].shared = 0;
  }
}

// Each released handle is cleared, so that work resuming after shutdown
// never uses or deletes it again.
static void DeleteIfSet(HGDIOBJ* phObject) {
  if (*phObject) DeleteObject(*phObject);
  *phObject = 0;
}

// Detaching comes first, while the screen window still exists to be moved back and the host can
// get its own procedure again. A nonzero code is reported last, and one below 9000 never returns
// to the caller.
int16_t ShutdownInstance(HWND hwnd, int16_t nCode) {
  DetachFromHost();
  StopAnimationTimer(hwnd);
  FreeProcInstance(lpfnTimerProc);
  if (bOverlayTimerOn) KillTimer(hwnd, OVERLAY_TIMER_ID);
  FreeCustomControlResources();
  CloseAllFileSlots();
  DeleteIfSet(&hCurrentBitmap);
  DeleteIfSet(&hCurrentPalette);
  DeleteIfSet(&hSavedBackground);
  FreeTableBitmaps(FrameTable, MAX_ANIM_FRAMES);
  FreeTableBitmaps(OverlayTable, MAX_OVERLAY_FRAMES);
  RemoveClickHook();
  // Set before the report because its message box runs a modal loop, and work resumed from there
  // must see that the handles are gone.
  bShutDown = 1;
  if (nCode != 0) ReportFatalError(hwnd, nCode);
  return nCode;
}

// A code of 500 would exit at the box's end with 500. With 9996 during creation the flag is set,
// InitInstance returns 0 and WinMain ends with 255 without entering its loop.
void ReportFatalError(HWND hwnd, int16_t nCode) {
  ShowMessageBox1(hwnd, IDS_FATAL_ERROR, nCode, 1, MB_ICONHAND);
  if (nCode < FATAL_EXIT_LIMIT) rtl_exit(nCode);
  PostMessage(hwnd, WM_QUIT, (WPARAM)nCode, 0);
  bFatalError = 1;
}

WORD IsFatalError(void) { return bFatalError; }

WORD IsShutDown(void) { return bShutDown; }
