// Rows of 24-bit colours (blue, green, red bytes) made into 16-bit 5-6-5
// or 24-bit device pixels, and rows of 5-6-5 pixels made into colours, a
// whole row at a time: in plain code, or (the vector method) 32 or 64 pixels
// at a time by vector byte permutes.
#pragma once

#include <cstdint>

#include "gdi/vector512.h"

namespace gdi {

// Writes the width pixels (r >> 3) << 11 | (g >> 2) << 5 | b >> 3 of the
// colours at row, as little-endian words, at out. `streamed`: the rows written
// are many more than the caches hold, so whole 64-byte lines go straight to
// memory (vector method).
void RgbRowTo565(const uint8_t* row, int width, bool streamed, uint8_t* out,
                 VectorMethod method = UsableMethod());

// Copies the width pixels of row, which are 24-bit device pixels already, to
// out. `streamed`: as for RgbRowTo565, whole 16-byte pieces go straight to
// memory (x86-64).
void RgbRowTo888(const uint8_t* row, int width, bool streamed, uint8_t* out);

// Writes the colours of the width 5-6-5 pixels (little-endian words) at row
// to out: blue, green and red bytes for bits 24, and a zero byte after them
// for bits 32. Each field is widened to 8 bits with its top bits repeated
// below it, as in Rgb565Colors. Nothing outside the two rows is read or
// written.
void Rgb565RowToColours(const uint8_t* row, int width, int bits, uint8_t* out,
                        VectorMethod method = UsableMethod());

}  // namespace gdi
