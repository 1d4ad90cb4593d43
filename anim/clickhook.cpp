// The click trigger: in mouse mode a system-wide WH_CALLWNDPROC hook sees the
// messages sent for a press of the left button (WM_SETCURSOR, WM_MOUSEACTIVATE
// carry the mouse message in the high word of lParam) and restarts timer 1.
#include "anim/anim.h"
#include "app/app.h"

HHOOK hClickHook = 0;
FARPROC lpfnHookProc = 0;

void InstallClickHook(void) {
  if (hClickHook) return;
  lpfnHookProc = MakeProcInstance((FARPROC)HookProc, hInstance);
  if (!lpfnHookProc) return;
  hClickHook = SetWindowsHookEx(WH_CALLWNDPROC, (HOOKPROC)lpfnHookProc, hInstance, 0);
  // A hook that could not be set keeps no procedure instance alive.
  if (!hClickHook) {
    FreeProcInstance(lpfnHookProc);
    lpfnHookProc = 0;
  }
}

void RemoveClickHook(void) {
  if (hClickHook) {
    UnhookWindowsHookEx(hClickHook);
    FreeProcInstance(lpfnHookProc);
    hClickHook = 0;
    lpfnHookProc = 0;
  }
}

LRESULT HookProc(int code, WPARAM wParam, LPARAM lParam) {
  const CWPSTRUCT* sent = (const CWPSTRUCT*)lParam;
  if (sent && HIWORD(sent->lParam) == WM_LBUTTONDOWN) {
    bBackward = 0;
    nStep = 0;
    StartAnimationTimer(hMainWnd, CLICK_RESTART_MS);
  }
  return CallNextHookEx(hClickHook, code, wParam, lParam);
}
