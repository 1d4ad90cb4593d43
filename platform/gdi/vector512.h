// The vector instructions of the fast row and colour paths: AVX-512 with byte
// permutes (F, BW and VBMI) on x86-64, used where the processor has them.
#pragma once

#if defined(__x86_64__)
#include <immintrin.h>

// The target of every function that uses them.
#define VECTOR_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi")))
#endif

namespace gdi {

// True where the processor has them (checked once).
bool VectorAvailable();

// How a fast path runs: in plain code, or with these vector instructions, many
// pixels or colours at a time. Both give the same results.
enum class VectorMethod { kPlain, kVector };

// The method a path runs with when asked for `wanted` (by default the
// fastest): the vector one only where the processor has the instructions.
inline VectorMethod UsableMethod(VectorMethod wanted = VectorMethod::kVector) {
  return wanted == VectorMethod::kVector && VectorAvailable() ? VectorMethod::kVector
                                                              : VectorMethod::kPlain;
}

#if defined(__x86_64__)
// The mask of the first n of 64 bytes: none for n <= 0, all from 64 on.
VECTOR_TARGET inline __mmask64 FirstBytes(int n) {
  return n >= 64 ? ~__mmask64{0} : n <= 0 ? 0 : (__mmask64{1} << n) - 1;
}
#endif

}  // namespace gdi
