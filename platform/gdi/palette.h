// The system palette of the 8-bit display and the matching of colours to
// pixels through a context's logical palette.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "gdi/objects.h"
#include "gdi/vector512.h"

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
// colours: RGB space in cells of 8 x 8 x 8 values, each worked out when first
// met. A cell whose colours all have one nearest candidate points to a block
// of 512 of that answer, shared with other such cells; any other has a block
// of the answers of its 512 colours. Colours are matched one at a time, or
// (the vector method) 16 at a time by vector gathers.
class NearestGrid {
 public:
  explicit NearestGrid(const std::vector<uint8_t>& candidates,
                       VectorMethod method = UsableMethod());
  // The system index of each of count colours given as blue, green and red
  // bytes, a colour every step (3 or 4) bytes.
  void Match(const uint8_t* colours, int step, size_t count, uint8_t* out);

 private:
  static constexpr uint32_t kUnmet = 0xFFFFFFFF;
  // Readable bytes past the last block, which a gather of 4 bytes may read.
  static constexpr size_t kSlack = 3;
  // Works out the cell of the colour of that key; gives its entry.
  uint32_t Meet(uint32_t key);
  // Where the 512 answers of a cell whose colours all have that answer start:
  // one block for each such answer.
  uint32_t OneAnswer(uint8_t answer);
  uint32_t NewBlock();
  template <int Step>
  void MatchEach(const uint8_t* colours, size_t count, uint8_t* out);
  // Whole groups of 16 colours; a group with a cell not yet met goes through
  // MatchEach. Gives how many colours it matched.
  template <int Step>
  size_t MatchVector(const uint8_t* colours, size_t count, uint8_t* out);
  // The nearest (its position in list_, first on ties) to a colour of the
  // cell being met, worked out once.
  int Nearest(int r, int g, int b);
  // The nearest to each corner of the cube of side values from (r, g, b);
  // whether they are all the same.
  bool Corners(int r, int g, int b, int side, int at[8]);
  void Fill(uint8_t* block, int r, int g, int b, int side);

  std::vector<uint8_t> candidates_;
  std::array<std::vector<int32_t>, 3> channels_;  // red, green, blue of each candidate
  std::vector<int32_t> least_;                    // each candidate's least distance to a cell
  // Per value of blue, green and red: its bits of a colour's key, which is
  // its cell (the cells' bits interleaved, so that near cells share cache
  // lines) above its place in the cell's block.
  std::array<std::array<uint32_t, 256>, 3> keyBits_;
  std::vector<uint32_t> cells_;          // per cell: where its block starts in answers_, or kUnmet
  std::vector<uint8_t> answers_;         // blocks of 512, in the order of the key's place bits
  std::array<uint32_t, 256> oneAnswer_;  // where each answer's shared block starts, or kUnmet
  VectorMethod method_;
  // The cell being met: the candidates that can be nearest, their channels,
  // and each colour's nearest once worked out (else -1).
  std::vector<uint16_t> list_;
  std::array<std::vector<int32_t>, 3> listChannels_;
  std::array<int16_t, 512> nearest_;
};

// Index of the entry nearest to rgb (squared distance, first on ties).
size_t NearestEntry(const std::vector<PALETTEENTRY>& entries, COLORREF rgb);

}  // namespace gdi
