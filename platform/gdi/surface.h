// Pixels of surfaces (the screen and bitmaps) and their colours. A pixel value
// is the device's own: 24 bits blue | green << 8 | red << 16, a 5-6-5 word, a
// system palette index, or 0 / 1 on a monochrome bitmap.
#pragma once

#include <array>
#include <cstdint>

#include "gdi/screen.h"

namespace gdi {

inline int BytesPerPixel(int depth) { return depth <= 8 ? 1 : depth / 8; }

// The pixel of red, green and blue bytes on the 24-bit and the 16-bit display.
constexpr uint32_t Pixel888(uint32_t r, uint32_t g, uint32_t b) { return b | g << 8 | r << 16; }
constexpr uint32_t Pixel565(uint32_t r, uint32_t g, uint32_t b) {
  return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
}

// A pixel value of Bpp bytes (1 to 3) in memory, lowest byte first.
template <int Bpp>
inline uint32_t LoadPixel(const uint8_t* p) {
  uint32_t v = p[0];
  if constexpr (Bpp >= 2) v |= uint32_t{p[1]} << 8;
  if constexpr (Bpp == 3) v |= uint32_t{p[2]} << 16;
  return v;
}
template <int Bpp>
inline void StorePixel(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  if constexpr (Bpp >= 2) p[1] = static_cast<uint8_t>(v >> 8);
  if constexpr (Bpp == 3) p[2] = static_cast<uint8_t>(v >> 16);
}
// A surface of zeroes, or (not `zeroed`) of bytes the caller writes whole
// before anything reads them.
Surface MakeSurface(int width, int height, int depth, bool zeroed = true);
inline RECT Bounds(const Surface& s) { return RECT{0, 0, s.width, s.height}; }

inline uint32_t ReadPixel(const Surface& s, int x, int y) {
  const uint8_t* p = &s.pixels[(static_cast<size_t>(y) * s.width + x) * BytesPerPixel(s.depth)];
  switch (s.depth) {
    case 24:
      return LoadPixel<3>(p);
    case 16:
      return LoadPixel<2>(p);
    default:
      return LoadPixel<1>(p);
  }
}

inline void WritePixel(Surface& s, int x, int y, uint32_t v) {
  uint8_t* p = &s.pixels[(static_cast<size_t>(y) * s.width + x) * BytesPerPixel(s.depth)];
  switch (s.depth) {
    case 24:
      return StorePixel<3>(p, v);
    case 16:
      return StorePixel<2>(p, v);
    default:
      return StorePixel<1>(p, v);
  }
}

// The bits a pixel value of this depth may have.
inline uint32_t PixelMask(int depth) {
  return depth == 1 ? 1u : (depth == 32 ? ~0u : (1u << depth) - 1);
}

// An RGB value (COLORREF without flags) as a pixel of a colour depth; on the
// 8-bit display this is the nearest static colour.
uint32_t RgbToPixel(int depth, COLORREF rgb);
// The RGB colour a pixel shows (through the current system palette on 8 bits).
COLORREF PixelToRgb(int depth, uint32_t pixel);
// The colour of every pixel of the 16-bit display, by its 5-6-5 value: each
// field widened to 8 bits by repeating its top bits below it.
const std::array<COLORREF, 0x10000>& Rgb565Colors();
// A pixel of one depth as a pixel of another, through its colour.
uint32_t ConvertPixel(int fromDepth, int toDepth, uint32_t pixel);

}  // namespace gdi
