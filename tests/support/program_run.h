// The program started in-process on a headless run and attached to a host
// window of the test's own, as the host program would attach it.
#pragma once

#include "app/app.h"
#include "win16/run.h"

namespace testsupport {

// Starts the run, starts the program (InitInstance) and attaches it to a new
// visible host window of class `hostClass` and the given size. Returns the
// host window, or 0 when the program did not start.
inline HWND StartAttachedProgram(const run::Settings& settings, LPCSTR hostClass, int width,
                                 int height) {
  run::Start(settings);
  run::SetAnswerPolicy(run::AnswerPolicy::Default);
  HINSTANCE instance = run::LoadModule(&kDorvikResources);
  if (InitInstance(instance, 0, (LPSTR) "") == 0) return 0;
  WNDCLASS wc = {};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = hostClass;
  RegisterClass(&wc);
  HWND host = CreateWindow(hostClass, "Host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, 0, 0,
                           instance, nullptr);
  SendMessage(hMainWnd, HM_ATTACH, host, 0);
  return host;
}

}  // namespace testsupport
