// Device-dependent bitmaps as objects.
#pragma once

#include <cstdint>

#include "gdi/objects.h"

namespace gdi {

// The largest bitmap made: 32767 pixels a side (BITMAP's 16-bit fields) and
// the run's memory total in bytes of pixels (with the classic limits, 128 MiB
// apart from the total).
bool BitmapSizeOk(int64_t width, int64_t height, int depth);

// A new bitmap object of a depth (1 or the display's), cleared to 0 (or, not
// `zeroed`, for a caller that writes every pixel at once); 0 when its size or
// the memory left does not allow it.
HBITMAP NewBitmap(int width, int height, int depth, bool zeroed = true);

}  // namespace gdi
