// Rows of 24-bit colours (blue, green, red bytes) made into 16-bit 5-6-5
// or 24-bit device pixels, a whole row at a time.
#pragma once

#include <cstdint>

#include "gdi/vector512.h"

namespace gdi {

// How the rows are converted: pixel by pixel, or 32 pixels at a time by vector
// byte permutes where the processor has them (x86-64 with AVX-512 VBMI). Both
// give the same bytes.
enum class RgbRowMethod { kPlain, kVector };

// Writes the width pixels (r >> 3) << 11 | (g >> 2) << 5 | b >> 3 of the
// colours at row, as little-endian words, at out. `streamed`: the rows written
// are many more than the caches hold, so whole 64-byte lines go straight to
// memory (vector method).
void RgbRowTo565(const uint8_t* row, int width, bool streamed, uint8_t* out,
                 RgbRowMethod method = VectorAvailable() ? RgbRowMethod::kVector
                                                         : RgbRowMethod::kPlain);

// Copies the width pixels of row, which are 24-bit device pixels already, to
// out. `streamed`: as for RgbRowTo565, whole 16-byte pieces go straight to
// memory (x86-64).
void RgbRowTo888(const uint8_t* row, int width, bool streamed, uint8_t* out);

}  // namespace gdi
