// Message boxes with the string table's texts, the wait cursor and the
// system menu's About item.
#include "app/app.h"
#include "services/services.h"

char szMessageText[MESSAGE_TEXT_SIZE];
HCURSOR hSavedCursor;

// "あたしについて(&A)..." in code page 932.
static const char szAboutItem[] = "\x82\xA0\x82\xBD\x82\xB5\x82\xC9\x82\xC2\x82\xA2\x82\xC4(&A)...";

int16_t ShowMessageBox(HWND hwnd, UINT id, WORD beep, UINT style) {
  LoadString(hInstance, id, szMessageText, MESSAGE_TEXT_SIZE);
  if (beep == 1) MessageBeep(0);
  return (int16_t)MessageBox(hwnd, szMessageText, szAppCaption, style);
}

int16_t ShowMessageBox1(HWND hwnd, UINT id, LONG_PTR lArg, WORD beep, UINT style) {
  LoadString(hInstance, id, szMessageText, MESSAGE_TEXT_SIZE);
  if (beep == 1) MessageBeep(0);
  return (int16_t)MessageBox(hwnd, FormatText(szMessageText, lArg), szAppCaption, style);
}

// Calls do not nest: a second call with 1 keeps the hourglass as the cursor
// to bring back.
void SetWaitCursor(WORD on) {
  if (on == 1)
    hSavedCursor = SetCursor(LoadCursor(0, IDC_WAIT));
  else
    SetCursor(hSavedCursor);
}

void AddSystemMenuItems(HWND hwnd) {
  HMENU hMenu = GetSystemMenu(hwnd, FALSE);
  AppendMenu(hMenu, MF_SEPARATOR, 0, 0);
  AppendMenu(hMenu, MF_STRING, IDM_ABOUT, szAboutItem);
}
