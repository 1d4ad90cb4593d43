// Starting and ending the kernel's part of a run.
#pragma once

#include "win16/run.h"

namespace kernel {

void Start(const run::Settings& settings);  // drives, mode, directories, seed
void Finish();                              // closes files, frees tables

}  // namespace kernel
