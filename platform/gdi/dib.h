// Device-independent bitmaps: reading their headers and pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/objects.h"

namespace gdi {

// What a DIB header (info or core) and its colour table describe.
struct DibFormat {
  bool core = false;
  int width = 0;
  int height = 0;  // rows, positive
  bool topDown = false;
  int bits = 0;
  DWORD compression = BI_RGB;
  size_t headerBytes = 0;        // header and colour table
  size_t stride = 0;             // bytes of one uncompressed row
  uint64_t imageBytes = 0;       // bytes of pixel data read (biSizeImage when encoded)
  std::vector<COLORREF> colors;  // up to 8 bits: RGB, or PALETTEINDEX for DIB_PAL_COLORS
};

// Reads the header at info; false for one that cannot be honoured, or whose
// header and colour table pass `available` bytes. Sizes and row counts fit
// the limits of bitmaps; the colour table has at most 2^bits entries.
bool ReadDibFormat(const void* info, UINT usage, DibFormat& out, size_t available = SIZE_MAX);

// Converts DIB pixels onto a bitmap surface through dc's palette (dc may be
// 0: the static colours). The data holds rows first .. first + count - 1
// (DIB rows count from the bottom unless top-down); encoded pictures are
// always whole. Pixels outside the surface are dropped. False for encoded
// data that cannot be decoded within imageBytes.
bool DibToSurface(const DibFormat& format, const uint8_t* bits, int first, int count,
                  const DeviceContext* dc, Surface& surface);

// A bitmap of the display from a packed DIB of size bytes (header, colour
// table, pixels) through the default palette; 0 if it cannot be honoured or
// its table or pixels pass its size.
HBITMAP CreateBitmapFromPackedDib(const uint8_t* data, uint32_t size);

}  // namespace gdi
