// The nearest-colour grid: the matches of a ColorMatcher on 8 bits for
// conversions of many colours.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gdi/vector512.h"
#include "win16/gdi.h"

namespace gdi {

// The same matches as a ColorMatcher on 8 bits, for conversions of many
// colours: RGB space in cells of 8 x 8 x 8 values, each worked out when first
// needed. A cell whose colours all have one nearest candidate points to a block
// of 512 of that answer, shared with other such cells; any other has a block
// of the answers of its 512 colours. Colours are matched one at a time, or
// (the vector method) 16 at a time by vector gathers.
class NearestGrid {
 public:
  // The candidates' colours, and the system index that each gives.
  NearestGrid(const std::vector<PALETTEENTRY>& colors, const std::vector<uint8_t>& pixels,
              VectorMethod method = UsableMethod());
  // The system index of each of count colours given as blue, green and red
  // bytes, a colour every step (3 or 4) bytes.
  void Match(const uint8_t* colours, int step, size_t count, uint8_t* out);

 private:
  static constexpr uint32_t kUnmet = 0xFFFFFFFF;
  // Readable bytes past the last block, which a gather of 4 bytes may read.
  static constexpr size_t kSlack = 3;
  // Works out the answers of the cell of the colour of that key; gives its
  // entry.
  uint32_t WorkOutCell(uint32_t key);
  // The block shared by the cells whose colours all have that answer: where its
  // 512 answers start, made when first needed.
  uint32_t SharedBlockOf(uint8_t answer);
  uint32_t NewBlock();
  template <int Step>
  void MatchEach(const uint8_t* colours, size_t count, uint8_t* out);
  // Whole groups of 16 colours; a group with a cell not yet worked out goes through
  // MatchEach. Gives how many colours it matched.
  template <int Step>
  size_t MatchVector(const uint8_t* colours, size_t count, uint8_t* out);
  // The nearest (its position in list_, first on ties) to a colour of the
  // cell being worked out, worked out once.
  int Nearest(int r, int g, int b);
  // The nearest to each corner of the cube of side values from (r, g, b);
  // whether they are all the same.
  bool Corners(int r, int g, int b, int side, int at[8]);
  void Fill(uint8_t* block, int r, int g, int b, int side);

  std::vector<uint8_t> pixels_;                   // of each candidate
  std::array<std::vector<int32_t>, 3> channels_;  // red, green, blue of each candidate
  std::vector<int32_t> least_;                    // each candidate's least distance to a cell
  // Per value of blue, green and red: its bits of a colour's key, which is
  // its cell (the cells' bits interleaved, so that near cells share cache
  // lines) above its place in the cell's block.
  std::array<std::array<uint32_t, 256>, 3> keyBits_;
  std::vector<uint32_t> cells_;   // per cell: where its block starts in answers_, or kUnmet
  std::vector<uint8_t> answers_;  // blocks of 512, in the order of the key's place bits
  std::array<uint32_t, 256> sharedBlock_;  // where each answer's shared block starts, or kUnmet
  VectorMethod method_;
  // The cell being worked out: the candidates that can be nearest, their channels,
  // and each colour's nearest once worked out (else -1).
  std::vector<uint16_t> list_;
  std::array<std::vector<int32_t>, 3> listChannels_;
  std::array<int16_t, 512> nearest_;
};

}  // namespace gdi
