#include "gdi/vector512.h"

namespace gdi {

bool VectorAvailable() {
#if defined(__x86_64__)
  static const bool available = [] {
    __builtin_cpu_init();  // in case this runs before the library's own start-up
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi");
  }();
  return available;
#else
  return false;
#endif
}

}  // namespace gdi
