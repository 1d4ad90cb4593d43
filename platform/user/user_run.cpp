// Starting and ending USER for a run, and what the idle step asks of it.
#include "gdi/screen.h"
#include "user/state.h"
#include "user/user_run.h"

namespace user {
namespace {

// A foreground realisation changed the system palette: every top-level window
// hears of it.
void PaletteChanged(HWND realizingWindow) {
  std::vector<HWND> tops = Desktop()->children;
  for (HWND h : tops)
    if (IsWindow(h)) SendMessage(h, WM_PALETTECHANGED, realizingWindow, 0);
}

// The contexts of the active window and of the windows inside it realise in
// the foreground.
bool InActiveWindow(HWND hwnd) {
  HWND active = GetActiveWindow();
  return active && IsWindow(hwnd) && IsDescendant(active, hwnd);
}

}  // namespace

void Start(const run::Settings& settings) {
  StartQueue();
  StartInput();
  StartWindows(settings.screenWidth, settings.screenHeight);
  RegisterControlClasses();
  gdi::SetPaletteChangedHandler(PaletteChanged);
  gdi::SetForegroundWindowTest(InActiveWindow);
}

// Every window is drawn anew on the resized screen.
void ResizeScreen(int width, int height) {
  gdi::ResizeScreen(width, height);
  ResizeDesktop(gdi::Screen().width, gdi::Screen().height);
  UpdateDCGeometry();
  InvalidateRect(0, nullptr, TRUE);
}

// Windows, DCs, timers, hooks, menus, icons and classes that are left are
// freed without messages, in that order.
void Finish() {
  gdi::SetPaletteChangedHandler(nullptr);
  gdi::SetForegroundWindowTest(nullptr);
  EndScrollTracking();
  FinishMessageBoxes();
  FinishDialogs();
  FinishPaint();
  FinishWindows();
  FinishMenus();
  FinishTimers();
  FinishHooks();
  FinishIcons();
  FinishClasses();
  StartQueue();
  StartInput();
}

bool HasReadyWork() { return QueueReady(); }

}  // namespace user
