// Device-independent bitmaps: reading their headers and pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/objects.h"
#include "win16/little_endian.h"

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

// One pixel x of an uncompressed DIB row of `bits` bits a pixel: up to 8 bits
// an index, else an RGB colour (16-bit rows are 5-5-5, widened by repeating
// each field's top bits below it). PutDibRowValue adds an index to a row of
// zeroes, or writes a colour.
inline uint32_t DibRowValue(const uint8_t* row, int bits, int x) {
  switch (bits) {
    case 1:
      return row[x >> 3] >> (7 - (x & 7)) & 1;
    case 4:
      return x & 1 ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8:
      return row[x];
    case 16: {
      uint32_t w = le::Get16(row + 2 * x);
      uint32_t r = w >> 10 & 0x1F, g = w >> 5 & 0x1F, b = w & 0x1F;
      return RGB(r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2);
    }
    case 24:
      return RGB(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
    default:
      return RGB(row[4 * x + 2], row[4 * x + 1], row[4 * x]);
  }
}
inline void PutDibRowValue(uint8_t* row, int bits, int x, uint32_t v) {
  switch (bits) {
    case 1:
      row[x >> 3] |= static_cast<uint8_t>(v << (7 - (x & 7)));
      break;
    case 4:
      row[x >> 1] |= static_cast<uint8_t>(x & 1 ? v : v << 4);
      break;
    case 8:
      row[x] = static_cast<uint8_t>(v);
      break;
    case 16:
      le::Put16(row + 2 * x,
                (GetRValue(v) >> 3) << 10 | (GetGValue(v) >> 3) << 5 | GetBValue(v) >> 3);
      break;
    default: {
      uint8_t* p = row + (bits / 8) * x;
      p[0] = GetBValue(v);
      p[1] = GetGValue(v);
      p[2] = GetRValue(v);
      if (bits == 32) p[3] = 0;
    }
  }
}

// A bitmap of the display from a packed DIB of size bytes (header, colour
// table, pixels) through the default palette; 0 if it cannot be honoured or
// its table or pixels pass its size.
HBITMAP CreateBitmapFromPackedDib(const uint8_t* data, uint32_t size);

}  // namespace gdi
