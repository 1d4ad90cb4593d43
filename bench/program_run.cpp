/*
 * Prepares the platform run that benchmarks share and keeps it between calls. Both entry points
 * ask StartRun first; only when it reports a new run do they load texts, create windows or start
 * the program.
 */
#include "bench/program_run.h"

#include "app/app.h"
#include "services/services.h"
#include "win16/run.h"

namespace bench {
namespace {

// Starts a run unless the one running is of the same depth and kind.
bool StartRun(int depth, bool started) {
  // Depth 0 means no run yet, so the first call finishes nothing. Going from UseProgramRun(24) to
  // UseStartedProgram(24) restarts, as the kind differs.
  static int current = 0;
  static bool currentStarted = false;
  if (current == depth && currentStarted == started) return false;
  if (current) run::Finish();
  current = depth;
  currentStarted = started;
  run::Settings settings;
  settings.depth = depth;
  settings.seed = 1;
  run::Start(settings);
  run::SetAnswerPolicy(run::AnswerPolicy::Default);
  // Set before returning, because the callers' LoadString, window creation and InitInstance all
  // use hInstance.
  hInstance = run::LoadModule(&kDorvikResources);
  return true;
}

HWND ScreenWindow(LPCSTR className) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = hInstance;
  wc.lpszClassName = className;
  RegisterClass(&wc);
  return CreateWindow(className, "Dorvik", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, 0, 0, hInstance,
                      nullptr);
}

}  // namespace

void UseProgramRun(int depth) {
  if (!StartRun(depth, false)) return;
  LoadString(hInstance, IDS_APP_CAPTION, szAppCaption, sizeof szAppCaption);
  LoadString(hInstance, IDS_NO_MEMORY, szNoMemoryText, sizeof szNoMemoryText);
  ResetFileSlots();
  hMainWnd = ScreenWindow("BenchMain");
}

void UseStartedProgram(int depth) {
  if (!StartRun(depth, true)) return;
  if (InitInstance(hInstance, 0, (LPSTR) "") == 0) return;
  SendMessage(hMainWnd, HM_ATTACH, ScreenWindow("BenchHost"), 0);
}

}  // namespace bench
