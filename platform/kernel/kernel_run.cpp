#include "kernel/kernel_run.h"

#include "kernel/cp932.h"
#include "kernel/kernel_parts.h"
#include "runtime/memory.h"

namespace kernel {

void Start(const run::Settings& settings) {
  CheckCodePage();  // a run without its code page would lose every Japanese text
  runtime::StartMemory(settings.memory);
  StartRuntimeLibrary(settings);
  StartDrives(settings);
}

void Finish() {
  ReleaseFiles();
  ReleaseGlobalHeap();
  ReleaseProcInstances();
  ReleaseModules();
}

}  // namespace kernel
