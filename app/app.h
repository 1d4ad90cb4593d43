// The application shell: start-up, the hidden main window and shutdown, the
// host message protocol, the settings file and working directory, the string
// table's message boxes, the wait cursor and the system menu.
#pragma once

#include "win16/resources.h"
#include "windows.h"

// The compiled resource script (res/*.rc), generated at build time.
extern const RESOURCE_MODULE kDorvikResources;

// ---- Start-up, main window and shutdown ----------------------------------------
#define APP_MODULE_NAME "Dorvik"
#define SCREEN_CLASS_NAME "Dorvik_Screen"
#define SCREEN_WINDOW_ID 1
#define FATAL_SCREEN_WINDOW 9996  // the screen window cannot be created
#define FATAL_EXIT_LIMIT 9000     // codes below end the process at once
#define START_FAILED_EXIT 255     // WinMain's result when start-up fails

#define APP_CAPTION_SIZE 145
#define NO_MEMORY_TEXT_SIZE 256
#define COMMAND_LINE_SIZE 128

extern HINSTANCE hInstance;
extern HWND hMainWnd;    // 0 until created
extern HWND hScreenWnd;  // child window id 1
extern char szAppCaption[APP_CAPTION_SIZE];
extern char szNoMemoryText[NO_MEMORY_TEXT_SIZE];
extern char szCommandLine[COMMAND_LINE_SIZE];
extern FARPROC lpfnTimerProc;  // procedure instance of TimerProc
extern int16_t nWindowX, nWindowY, nWindowWidth, nWindowHeight;
extern int16_t nScreenWidth, nScreenHeight;
extern WORD bFatalError;
extern WORD bShutDown;  // 1 once ShutdownInstance has released everything

int WinMain(HINSTANCE hInst, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
HWND InitInstance(HINSTANCE hInst, HINSTANCE hPrevInstance, LPSTR lpCmdLine);
int16_t InitApplication(HINSTANCE hInst, LPCSTR lpCmdLine, LPCSTR lpszModuleName);
void OnCreateMain(HWND hwnd);
int16_t ShutdownInstance(HWND hwnd, int16_t nCode);
void ReportFatalError(HWND hwnd, int16_t nCode);
WORD IsFatalError(void);
// 1 once the program has shut down. Work that resumes afterwards (a load
// whose message box ran the modal loop in which Dorvik was closed) stops and
// frees what it made.
WORD IsShutDown(void);
// 0 registered, 1 RegisterClass failed (message 4 shown).
int16_t RegisterWindowClass(UINT style, WNDPROC lpfnWndProc, int cbClsExtra, int cbWndExtra,
                            HINSTANCE hInst, HICON hIcon, HCURSOR hCursor, HBRUSH hbrBackground,
                            LPCSTR lpszMenuName, LPCSTR lpszClassName);
void SeedRandom(void);
int16_t RandomBelow(LONG n);  // 0 .. n-1 for n >= 1

// ---- Host message protocol ---------------------------------------------------------
#define HM_ATTACH (WM_USER)
#define HM_SHOWFILE (WM_USER + 1)  // lParam: native pointer to the path
#define HM_CLOSE (WM_USER + 2)
#define HM_GETWIDTH (WM_USER + 3)
#define HM_GETHEIGHT (WM_USER + 4)
#define HM_ABOUT (WM_USER + 9)

#define SHOWFILE_PART_SIZE 128  // directory, name and title buffers of OnShowFile
#define TITLE_PREFIX "Dorvik- "
#define ABOUT_VERSION "1.00"

extern HWND hHostWnd;  // 0 when detached
extern WORD bAttached;
extern FARPROC lpfnDesktopProc;  // 0 while the host window is not subclassed
extern WNDPROC lpfnHostWndProc;  // the host window's own procedure
extern FARPROC lpfnAboutProc;    // while the About box runs

// The main window procedure, exported as WNDPROC.
LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The subclass procedure installed on the host window.
LRESULT DESKTOPPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void AttachToHost(void);
void DetachFromHost(void);
void OnShowFile(HWND hwnd, LPCSTR lpszPath);
WORD GetPictureWidth(void);
WORD GetPictureHeight(void);
void ShowAboutBox(HWND hOwner);

// ---- Settings file and working directory ---------------------------------------------
#define INI_PATH_SIZE 145
#define WORK_DIR_SIZE 145
#define INI_VALUE_SIZE 145
#define INI_FALLBACK_NAME "KelWin.ini"

extern char szIniPath[INI_PATH_SIZE];
extern char szWorkDir[WORK_DIR_SIZE];  // ends with a backslash, lower case

void QueryCurrentDirectory(LPSTR lpszBuffer);  // lpszBuffer holds WORK_DIR_SIZE bytes
LPSTR ResolveIniPath(LPCSTR lpszModuleName, LPCSTR lpszWorkDir);
void ReadViewSettings(LPCSTR lpszIniPath);
void ReadDirectorySettings(LPCSTR lpszIniPath);
int16_t ChangeCurrentDirectory(LPCSTR lpszPath);
void CompactMemorySetting(void);

// ---- Message boxes, menus and cursor ----------------------------------------------------
#define IDM_ABOUT 999
#define MESSAGE_TEXT_SIZE 256

// String ids shown by the shell.
#define IDS_APP_CAPTION 2
#define IDS_CANNOT_START 4
#define IDS_NO_MEMORY 8
#define IDS_CALLBACK_FAILED 14
#define IDS_NOT_ENHANCED 28
#define IDS_FATAL_ERROR 30

extern char szMessageText[MESSAGE_TEXT_SIZE];
extern HCURSOR hSavedCursor;

// Shows string id in a box captioned szAppCaption; beep 1 beeps first.
int16_t ShowMessageBox(HWND hwnd, UINT id, WORD beep, UINT style);
// As ShowMessageBox for a text with one placeholder: lArg is a text pointer
// for "%s" or a number for "%d"/"%04d".
int16_t ShowMessageBox1(HWND hwnd, UINT id, LONG_PTR lArg, WORD beep, UINT style);
// 1 when the answer of a retry question (Retry/Cancel) asks to try again.
WORD IsRetryAnswer(HWND hwndOwner, int16_t nAnswer);
void SetWaitCursor(WORD on);
void AddSystemMenuItems(HWND hwnd);
