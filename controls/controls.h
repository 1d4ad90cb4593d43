// Custom controls and the About box: the control classes with their shared
// pattern brush, the frame control, the logo and bar windows, and the About
// dialog with its bevelled frame.
#pragma once

#include "windows.h"

// ---- Control classes and shared drawing resources ---------------------------------
#define KELCUSTOM_CLASS "KelCustom"
#define KELLOGO_CLASS "KelLogo"
#define KELBAR_CLASS "KelBar"
#define PATTERN_BITMAP_NAME "WHGRAY_PTN"
#define MAX_CONTROL_ICONS 100
#define FRAME_SIZE_TEXT_SIZE 146  // the "KEL FRAME" value buffer, NUL included

extern HBITMAP hbmPattern;                      // "WHGRAY_PTN", 0 when missing
extern HBRUSH hbrPattern;                       // pattern brush of hbmPattern, 0 when not made
extern int16_t nFrameSize;                      // "size" of "KEL FRAME"; 0 = not set
extern HICON hControlIcons[MAX_CONTROL_ICONS];  // icon mode of the frame control; 0 = none
extern HWND hwndLogo;                           // 0 when there is no logo window
extern HWND hwndBar;                            // 0 when there is no bar window
extern WORD wLogoTime;  // logo display time in milliseconds; 0 = until closed

// 0 success, 1 when registering a class failed (reported by RegisterWindowClass).
int16_t InitCustomControls(HINSTANCE hInst, HINSTANCE hPrevInstance);
void FreeCustomControlResources(void);
// 0 stored, 1 refused: nIndex outside 0 .. MAX_CONTROL_ICONS-1.
int16_t SetControlIcon(int16_t nIndex, HICON hIcon);

// ---- Frame control ---------------------------------------------------------------------
// Kinds: the low byte of the window style.
#define KC_PICTURE 0
#define KC_SUNKEN 1  // 1 .. 14: decorations
#define KC_ETCHED_VLINE 10
#define KC_ETCHED_HLINE 11
#define KC_GREEN_PANEL 12
#define KC_RED_PANEL 13
#define KC_CYAN_PANEL 14
#define KC_BUTTON 15  // 15 .. 18: buttons, 16 .. 18 with an indicator
#define KC_GREEN_BUTTON 16
#define KC_RED_BUTTON 17
#define KC_CYAN_BUTTON 18

// Window words of a frame control (4 extra bytes).
#define KCW_TOGGLE 0      // a button's toggle flag, inverted on every click
#define KCW_ICON_INDEX 2  // index into hControlIcons for the icon mode

extern WORD bButtonCapture;   // 1 while a button holds the mouse capture
extern RECT rcButtonCapture;  // client rectangle of that button

LRESULT KELCUSTOMPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Logo and bar windows ------------------------------------------------------------------
#define LOGO_BITMAP_NAME "PGM_LOGO"
#define LOGO_TIMER_ID 1
#define KBW_VALUE 0  // the bar value's window word (2 extra bytes)

extern HBITMAP hbmLogo;   // 0 when "PGM_LOGO" could not be loaded
extern BITMAP bmLogo;     // 200 x 150 until a bitmap is loaded
extern WORD bLogoTimeUp;  // 1 once the logo timer has fired; never cleared

LRESULT KELLOGOPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT KELBARPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void SetBarValue(HWND hwnd, int16_t nValue);

// ---- About box ---------------------------------------------------------------------------------
#define ABOUT_DIALOG_NAME "DLG_ABOUT"
#define VERSION_TEXT_SIZE 6
#define NOTICE_TEXT_SIZE 40
#define IDC_ABOUT_VERSION 999
#define IDC_ABOUT_NOTICE 998
#define IDS_MISSING_RESOURCE 15  // "%s" names the template
#define ABOUT_EXIT_STATUS 9999   // the template lacks its notice control

// The notice line shown in control 998: a build-time setting of at most 39
// characters, also the initial text of that control in the template.
#ifndef DORVIK_NOTICE_TEXT
#define DORVIK_NOTICE_TEXT "Display companion for hosts"
#endif

extern char szVersionText[VERSION_TEXT_SIZE];
extern char szNoticeText[NOTICE_TEXT_SIZE];
extern WNDPROC lpfnSavedDlgProc;  // the dialog's own procedure; 0 when none was read
extern FARPROC lpfnDlgFrameProc;  // procedure instance of KELDLGPROC while installed

void SetAboutTexts(LPCSTR lpszVersion, LPCSTR lpszNotice);
BOOL ABOUTPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT KELDLGPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
HBRUSH AboutCtlColor(HDC hdc, int16_t nType);
