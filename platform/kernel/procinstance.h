// Resolving procedure instances when the platform calls a procedure.
#pragma once

#include "win16/types.h"

namespace kernel {

// The native procedure behind proc: the target of a live procedure instance,
// or proc itself when it is a plain procedure. Calling through a freed
// instance is reported on standard error and stops the run.
FARPROC ResolveProc(FARPROC proc);

template <typename Proc>
Proc Resolve(Proc proc) {
  return reinterpret_cast<Proc>(ResolveProc(reinterpret_cast<FARPROC>(proc)));
}

}  // namespace kernel
