#include "bench/program_run.h"

#include "app/app.h"
#include "services/services.h"
#include "win16/run.h"

namespace bench {

void UseProgramRun(int depth) {
  static int current = 0;
  if (current == depth) return;
  if (current) {
    DestroyWindow(hMainWnd);
    run::Finish();
  }
  current = depth;
  run::Settings settings;
  settings.depth = depth;
  run::Start(settings);
  hInstance = run::LoadModule(&kDorvikResources);
  LoadString(hInstance, IDS_APP_CAPTION, szAppCaption, sizeof szAppCaption);
  LoadString(hInstance, IDS_NO_MEMORY, szNoMemoryText, sizeof szNoMemoryText);
  ResetFileSlots();
  WNDCLASS wc = {};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = hInstance;
  wc.lpszClassName = "BenchMain";
  RegisterClass(&wc);
  hMainWnd = CreateWindow("BenchMain", "Dorvik", WS_POPUP | WS_VISIBLE, 0, 0, 1024, 768, 0, 0,
                          hInstance, nullptr);
}

}  // namespace bench
