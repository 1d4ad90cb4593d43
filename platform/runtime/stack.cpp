#include "runtime/stack.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/stack.h>
#else
#include <pthread.h>
#endif

#include <cstdint>

namespace runtime {

#ifdef __EMSCRIPTEN__

size_t StackLeft() { return emscripten_stack_get_free(); }

#else

namespace {

// The lowest address of this thread's stack (stacks grow down on every
// machine the platform runs on), or 0 when the system cannot tell.
uintptr_t StackBottom() {
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* bottom = nullptr;
  size_t size = 0;
  int status = pthread_attr_getstack(&attributes, &bottom, &size);
  pthread_attr_destroy(&attributes);
  return status == 0 ? reinterpret_cast<uintptr_t>(bottom) : 0;
}

}  // namespace

size_t StackLeft() {
  static const uintptr_t bottom = StackBottom();
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (bottom == 0) return SIZE_MAX;
  return here > bottom ? here - bottom : 0;
}

#endif

}  // namespace runtime
