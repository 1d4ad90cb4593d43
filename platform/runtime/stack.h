// How much of the thread's stack is left below the caller, so that work that
// nests without bound (a modal loop inside a modal loop) can stop before the
// stack runs out instead of crashing the run.
#pragma once

#include <cstddef>

namespace runtime {

// Bytes between the caller's frame and the end of the stack.
size_t StackLeft();

}  // namespace runtime
