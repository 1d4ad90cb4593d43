// How kernel_run starts and ends each part of the kernel.
#pragma once

#include "win16/run.h"

namespace kernel {

void StartDrives(const run::Settings& settings);          // drive map, current directories
void StartRuntimeLibrary(const run::Settings& settings);  // mode, seed

// Each releases what is left at the end of a run. Live counts stay, so that
// a leak remains visible after the run.
void ReleaseGlobalHeap();
void ReleaseProcInstances();
void ReleaseModules();
void ReleaseFiles();

}  // namespace kernel
