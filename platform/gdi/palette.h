// The system palette of the 8-bit display and the matching of colours to
// pixels through a context's logical palette.
#pragma once

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "gdi/objects.h"

namespace gdi {

const std::array<PALETTEENTRY, 256>& SystemPalette();
// The 20 static colours at 0-9 and 246-255, the other entries free.
void ResetSystemPalette();
uint8_t NearestStaticIndex(COLORREF rgb);
Palette DefaultPaletteObject();

const Palette& SelectedPalette(const DeviceContext& dc);
// A COLORREF (RGB, PALETTEINDEX or PALETTERGB) as a pixel of the given depth
// drawn through dc: plain RGB takes the nearest static colour on 8 bits, the
// palette forms the nearest entry of the selected palette.
uint32_t ColorToPixel(const DeviceContext& dc, int depth, COLORREF color);

// Maps the colours of device-independent pixels to pixels of a depth: exact on
// 16 and 24 bits, on 8 bits the nearest entry of the selected logical palette
// through that palette's mapping (dc 0: the nearest static colour).
class ColorMatcher {
 public:
  ColorMatcher(const DeviceContext* dc, int depth);
  uint32_t Match(COLORREF rgb);
  // On 8 bits the colours matched against, in the order that settles ties,
  // and the system index that each gives.
  const std::vector<PALETTEENTRY>& Colors() const { return colors_; }
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

 private:
  int depth_;
  std::vector<PALETTEENTRY> colors_;
  std::vector<uint8_t> pixels_;
  std::unordered_map<COLORREF, uint8_t> memo_;
};

inline int32_t SquaredDistance(int32_t dr, int32_t dg, int32_t db) {
  return dr * dr + dg * dg + db * db;
}

// The nearest-colour search: the first of count candidates at the least
// distance, distanceOf(i) giving candidate i's (0 when count is 0).
template <typename DistanceOf>
size_t FirstNearest(size_t count, DistanceOf distanceOf) {
  size_t best = 0;
  int32_t least = INT32_MAX;
  for (size_t i = 0; i < count && least > 0; ++i) {
    int32_t d = distanceOf(i);
    if (d < least) {
      least = d;
      best = i;
    }
  }
  return best;
}

// Index of the entry nearest to rgb (squared distance, first on ties).
size_t NearestEntry(const std::vector<PALETTEENTRY>& entries, COLORREF rgb);

}  // namespace gdi
