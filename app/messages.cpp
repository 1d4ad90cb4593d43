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

// A box that could not be shown, or that ended without a button (0, -1),
// counts as Cancel, and so does any box whose owner is gone by the time it
// ends: the program is closing, and asking again would never end.
WORD IsRetryAnswer(HWND hwndOwner, int16_t nAnswer) {
  if (nAnswer <= 0 || nAnswer == IDCANCEL) return 0;
  return hwndOwner == 0 || IsWindow(hwndOwner);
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
