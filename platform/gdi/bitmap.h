// Device-dependent bitmaps as objects.
#pragma once

#include <cstdint>

#include "gdi/objects.h"

namespace gdi {

// The largest bitmap made: 32767 pixels a side (BITMAP's 16-bit fields) and
// this many bytes of pixels.
constexpr uint64_t kMaxBitmapBytes = 128u << 20;
bool BitmapSizeOk(int64_t width, int64_t height, int depth);

// A new bitmap object of a depth (1 or the display's), cleared to 0.
HBITMAP NewBitmap(int width, int height, int depth);

}  // namespace gdi
