#include "kernel/kernel_run.h"

#include "kernel/kernel_parts.h"
#include "runtime/memory.h"

namespace kernel {

void Start(const run::Settings& settings) {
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
