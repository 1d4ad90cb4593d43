// The picture reader on whole files: a BM file or a container of any method,
// shown through the load dispatcher as a host's request would show it, painted,
// and then deleted. Nothing may be left behind.
#include "harness.h"

#ifndef FUZZ_DISPLAY_DEPTH
#define FUZZ_DISPLAY_DEPTH 24
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartProgramPastFirstBox(FUZZ_DISPLAY_DEPTH);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LeakCheck leaks;
  fuzz::WriteScratch("p.bmp", {reinterpret_cast<const char*>(data), size});
  LoadAndShowPicture(hMainWnd, fuzz::scratchDos.c_str(), "p.bmp");
  fuzz::Pump();
  SendMessage(hMainWnd, HM_GETWIDTH, 0, 0);
  SendMessage(hMainWnd, HM_GETHEIGHT, 0, 0);
  fuzz::ResetProgram();
  leaks.Verify();
  return 0;
}
