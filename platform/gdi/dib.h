// Device-independent bitmaps: reading their headers and pixels.
#pragma once

#include <array>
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
// Rows go whole through per-format fast paths on 8-, 16- and 24-bit surfaces.
bool DibToSurface(const DibFormat& format, const uint8_t* bits, int first, int count,
                  const DeviceContext* dc, Surface& surface);
// The same, one pixel at a time through the general pixel functions: the
// reference that the fast paths are tested and measured against.
bool DibToSurfacePerPixel(const DibFormat& format, const uint8_t* bits, int first, int count,
                          const DeviceContext* dc, Surface& surface);

// What GetDIBits writes for a surface's pixels: up to 8 bits the DIB's colour
// table, and for 8-bit surfaces the table entry of each system index that the
// palette maps (-1: none; other pixels take the nearest table colour).
struct DibTable {
  std::vector<PALETTEENTRY> colors;
  std::array<int, 256> bySystem;
};

// Writes `count` rows of a DIB of format f, DIB row `first` on, from the
// surface's top-left corner (pixels beyond the surface 0). Whole rows go
// through per-format fast paths where there is one.
void SurfaceToDib(const DibFormat& f, const DibTable& table, const Surface& s, int first, int count,
                  uint8_t* out);
// The same one pixel at a time: the reference for the fast paths.
void SurfaceToDibPerPixel(const DibFormat& f, const DibTable& table, const Surface& s, int first,
                          int count, uint8_t* out);

// A bitmap of the display from a packed DIB of size bytes (header, colour
// table, pixels) through the default palette; 0 if it cannot be honoured or
// its table or pixels pass its size.
HBITMAP CreateBitmapFromPackedDib(const uint8_t* data, uint32_t size);

}  // namespace gdi
