// Test-only controls of the platform: faults on demand, the Windows mode, and
// the count of live objects of every kind. Only tests and the `dorvik`
// command's test options use this header; the program never does.
#pragma once

#include <map>
#include <string>

#include "win16/resources.h"

namespace testing_controls {

// Calls that can be made to fail on demand.
enum class Fault {
  GlobalAlloc,
  GlobalLock,
  SetTimer,
  RegisterClass,
  CreateWindow,
  MakeProcInstance,
  CreateDIBitmap,
  CreatePalette,
  CreatePatternBrush,
  CreateCompatibleDC,
  CreateBitmap,
  GetDC,
  SetWindowsHookEx,
  OpenFile,
  LoadBitmap,
  DialogBox,
};

// The name used on the command line ("GlobalAlloc", ...), and back.
const char* FaultName(Fault fault);
bool FaultFromName(const std::string& name, Fault* out);

// From now on, calls number nth, nth+1, ... nth+count-1 of `fault` fail
// (1 is the next call). count 0 or below: every call from nth on fails.
void FailCall(Fault fault, int nth = 1, int count = 1);
// Forget every planned failure.
void ClearFaults();
// True when this call must fail; counts the call. Used by the platform.
bool ShouldFail(Fault fault);

// Live objects by kind: "window", "dc", "pen", "brush", "bitmap", "palette",
// "font", "global", "procinstance", "timer", "hook", "file", "class"...
// Kinds whose count is 0 are left out.
std::map<std::string, int> LiveObjects();

// Called as each BitBlt starts (true) and as it ends (false), for benchmarks
// that time the blits inside a larger step; nullptr (the default): none.
using BlitWatcher = void (*)(bool starting);
void SetBlitWatcher(BlitWatcher watcher);

// Replaces a dialog template of a module for the rest of the run.
void OverrideDialogResource(HINSTANCE instance, const RESOURCE_DIALOG* dialog);

}  // namespace testing_controls
