#include "kernel/kernel_run.h"

#include "kernel/kernel_parts.h"

namespace kernel {

void Start(const run::Settings& settings) {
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
