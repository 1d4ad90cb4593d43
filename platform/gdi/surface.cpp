/*
 * Allocates pixel surfaces and converts single pixels between depths, with a COLORREF as the
 * common form. On 8 bits the directions differ: colours become static entries, while indexes are
 * read through the whole system palette.
 */
#include "gdi/surface.h"

#include "gdi/palette.h"

namespace gdi {

Surface MakeSurface(int width, int height, int depth, bool zeroed) {
  Surface s;
  s.width = width;
  s.height = height;
  s.depth = depth;
  // The cast comes first so that the byte count is multiplied in size_t, not int.
  s.pixels = PixelBytes(static_cast<size_t>(width) * height * BytesPerPixel(depth),
                        runtime::FreshAllocator<uint8_t>(zeroed));
  return s;
}

uint32_t RgbToPixel(int depth, COLORREF rgb) {
  uint32_t r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
  switch (depth) {
    case 24:
      return Pixel888(r, g, b);
    case 16:
      return Pixel565(r, g, b);
    case 8:
      return NearestStaticIndex(rgb);
    default:
      // Grey 128 sums to 384 and gives 1; grey 127 sums to 381 and gives 0.
      return r + g + b >= 384 ? 1 : 0;
  }
}

COLORREF PixelToRgb(int depth, uint32_t pixel) {
  switch (depth) {
    case 24:
      return RGB(pixel >> 16 & 0xFF, pixel >> 8 & 0xFF, pixel & 0xFF);
    case 16:
      return Rgb565Colors()[pixel & 0xFFFF];
    case 8: {
      const PALETTEENTRY& e = SystemPalette()[pixel & 0xFF];
      return RGB(e.peRed, e.peGreen, e.peBlue);
    }
    default:
      return pixel & 1 ? RGB(255, 255, 255) : RGB(0, 0, 0);
  }
}

const std::array<COLORREF, 0x10000>& Rgb565Colors() {
  struct Table {
    std::array<COLORREF, 0x10000> colors;
    Table() {
      for (uint32_t p = 0; p < colors.size(); ++p) {
        uint32_t r = p >> 11, g = p >> 5 & 0x3F, b = p & 0x1F;
        // Repeating the top bits lets a full field reach 255: r = 31 gives 248 | 7.
        colors[p] = RGB(r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2);
      }
    }
  };
  // Built once, on the first call.
  static const Table table;
  return table.colors;
}

uint32_t ConvertPixel(int fromDepth, int toDepth, uint32_t pixel) {
  // On 8 bits this also keeps indexes of non-static entries, which the round trip could change.
  if (fromDepth == toDepth) return pixel;
  return RgbToPixel(toDepth, PixelToRgb(fromDepth, pixel));
}

}  // namespace gdi
