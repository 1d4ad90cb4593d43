// Raster operations on canvases: brushes as pixels, the ternary raster
// operations of BitBlt and PatBlt, and clipped plotting.
#pragma once

#include <algorithm>
#include <cstdint>

#include "gdi/dc.h"
#include "gdi/surface.h"

namespace gdi {

// A brush as pixels of a canvas's depth; the pattern repeats from the
// device's (0, 0).
struct BrushInk {
  bool null = true;
  bool patterned = false;
  uint32_t solid = 0;
  uint32_t pattern[64] = {};
  int ox = 0, oy = 0;

  uint32_t At(int x, int y) const {
    return patterned ? pattern[((y - oy) & 7) * 8 + ((x - ox) & 7)] : solid;
  }
};
BrushInk MakeBrushInk(const Canvas& canvas, HBRUSH brush);

// The ternary raster operation (the code's bits 16-23) on pattern, source and
// destination bits.
inline uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  switch (code) {
    case 0xCC:
      return s;
    case 0xF0:
      return p;
    case 0x00:
      return 0;
    case 0xFF:
      return ~0u;
    default:
      break;
  }
  uint32_t r = 0;
  for (int bit = 0; bit < 8; ++bit)
    if (code >> bit & 1) r |= (bit & 4 ? p : ~p) & (bit & 2 ? s : ~s) & (bit & 1 ? d : ~d);
  return r;
}
inline bool RopUsesSource(DWORD rop) {
  uint8_t c = rop >> 16 & 0xFF;
  return ((c >> 2) ^ c) & 0x33;
}
inline bool RopUsesPattern(DWORD rop) {
  uint8_t c = rop >> 16 & 0xFF;
  return ((c >> 4) ^ c) & 0x0F;
}

// Applies rop to every pixel of rect (surface coordinates) that the clip lets
// through. source(x, y) gives the source pixel for a destination pixel, in the
// canvas's depth, or false to leave the pixel alone.
template <class Source>
void ApplyRop(Canvas& canvas, const RECT& rect, DWORD rop, const BrushInk& brush, Source source) {
  Surface& s = *canvas.surface;
  uint8_t code = rop >> 16 & 0xFF;
  uint32_t mask = PixelMask(s.depth);
  for (const RECT& c : canvas.clip) {
    RECT r = RectIntersection(rect, c);
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        uint32_t src = 0;
        if (!source(x, y, src)) continue;
        uint32_t d = ReadPixel(s, x, y);
        WritePixel(s, x, y, Rop3(code, brush.At(x, y), src, d) & mask);
      }
  }
}

inline bool NoSource(int, int, uint32_t&) { return true; }

// Fills rect (surface coordinates) with the brush where the clip allows.
void FillWithBrush(Canvas& canvas, const RECT& rect, const BrushInk& brush);

inline void Plot(Canvas& canvas, int x, int y, uint32_t pixel) {
  if (canvas.Visible(x, y)) WritePixel(*canvas.surface, x, y, pixel);
}

// A logical rectangle in surface coordinates, ordered.
inline RECT ToSurface(const Canvas& canvas, int left, int top, int right, int bottom) {
  return RECT{std::min(left, right) + canvas.dx, std::min(top, bottom) + canvas.dy,
              std::max(left, right) + canvas.dx, std::max(top, bottom) + canvas.dy};
}

}  // namespace gdi
