// The system palette of the 8-bit display and the matching of colours to
// pixels through a context's logical palette.
#pragma once

#include <array>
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
// 16 and 24 bits, on 8 bits the nearest of the selected palette's realised
// entries and the static colours.
class ColorMatcher {
 public:
  ColorMatcher(const DeviceContext* dc, int depth);
  uint32_t Match(COLORREF rgb);
  // The system indexes matched on 8 bits, in the order that settles ties.
  const std::vector<uint8_t>& Candidates() const { return candidates_; }

 private:
  int depth_;
  std::vector<uint8_t> candidates_;  // system palette indexes
  std::unordered_map<COLORREF, uint8_t> memo_;
};

// The same matches as a ColorMatcher on 8 bits, for conversions of many
// colours: RGB space in cells of 8 x 8 x 8 values, each keeping (when first
// met) the candidates that can be nearest to a colour in it.
class NearestGrid {
 public:
  explicit NearestGrid(const std::vector<uint8_t>& candidates);
  uint8_t Match(COLORREF rgb);

 private:
  std::vector<uint8_t> candidates_;
  std::vector<COLORREF> colors_;   // of each candidate in the system palette
  std::vector<int32_t> cellList_;  // per cell: where its list starts in lists_, or -1
  std::vector<uint16_t> lists_;    // per list: its length, then candidate positions
};

// Index of the entry nearest to rgb (squared distance, first on ties).
size_t NearestEntry(const std::vector<PALETTEENTRY>& entries, COLORREF rgb);

}  // namespace gdi
