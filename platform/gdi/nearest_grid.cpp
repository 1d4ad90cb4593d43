#include "gdi/nearest_grid.h"

#include <algorithm>
#include <climits>

#include "gdi/palette.h"

namespace gdi {

#if defined(__x86_64__)
namespace {

// Matches groups of 16 colours until one has a cell not yet worked out (its
// entry unmet); gives how many colours it matched. A colour's key from its channels
// in 32-bit lanes: the cell bits of a channel's top 5 bits are looked up in its
// table of 32 words (the lane's high word, 0, picks entry 0, which is 0), its
// place bits shifted in; its answer is the low byte of 4 gathered from its
// block, whose last has readable bytes after it.
template <int Step>
VECTOR_TARGET size_t MatchGroups(const uint8_t* colours, size_t groups,
                                 const std::array<std::array<uint16_t, 32>, 3>& cellBits,
                                 const uint32_t* cells, uint32_t unmet, const uint8_t* answers,
                                 uint8_t* out) {
  __m512i table[3], channel[3];
  for (int c = 0; c < 3; ++c) {
    alignas(64) uint8_t order[64];
    for (int j = 0; j < 64; ++j) order[j] = static_cast<uint8_t>(Step * (j / 4) + c);
    table[c] = _mm512_loadu_si512(cellBits[c].data()), channel[c] = _mm512_load_si512(order);
  }
  const __mmask64 lowBytes = 0x1111111111111111, groupBytes = Step == 4 ? ~0ull : (1ull << 48) - 1;
  const __m512i seven = _mm512_set1_epi32(7),
                unmetEntry = _mm512_set1_epi32(static_cast<int>(unmet));
  const __mmask16 kAll = 0xFFFF;  // the masked forms, which leave no lane undefined
  size_t g = 0;
  for (; g < groups; ++g, colours += 16 * Step, out += 16) {
    __m512i bytes = _mm512_maskz_loadu_epi8(groupBytes, colours);
    __m512i cell = _mm512_setzero_si512(), place = _mm512_setzero_si512();
    for (int c = 0; c < 3; ++c) {
      __m512i v = _mm512_maskz_permutexvar_epi8(lowBytes, channel[c], bytes);
      cell = _mm512_or_si512(
          cell, _mm512_permutexvar_epi16(_mm512_maskz_srli_epi32(kAll, v, 3), table[c]));
      place =
          _mm512_or_si512(place, _mm512_maskz_slli_epi32(kAll, _mm512_and_si512(v, seven), 3 * c));
    }
    __m512i entry = _mm512_mask_i32gather_epi32(cell, kAll, cell, cells, 4);
    if (_mm512_cmpeq_epi32_mask(entry, unmetEntry)) break;
    __m512i answer =
        _mm512_mask_i32gather_epi32(entry, kAll, _mm512_add_epi32(entry, place), answers, 1);
    _mm512_mask_cvtepi32_storeu_epi8(out, kAll, answer);
  }
  return 16 * g;
}

}  // namespace
#endif

NearestGrid::NearestGrid(const std::vector<PALETTEENTRY>& colors,
                         const std::vector<uint8_t>& pixels, VectorMethod method)
    : pixels_(pixels),
      least_(pixels.size()),
      cells_(1 << 15, kUnmet),
      answers_(kSlack),
      method_(UsableMethod(method)) {
  for (const PALETTEENTRY& e : colors) {
    channels_[0].push_back(e.peRed);
    channels_[1].push_back(e.peGreen);
    channels_[2].push_back(e.peBlue);
  }
  sharedBlock_.fill(kUnmet);
  for (int channel = 0; channel < 3; ++channel)  // blue 0, green 1, red 2
    for (uint32_t v = 0; v < 256; ++v) {
      uint32_t cell = 0;
      for (int bit = 0; bit < 5; ++bit) cell |= (v >> (3 + bit) & 1) << (3 * bit + channel);
      keyBits_[channel][v] = cell << 9 | (v & 7) << (3 * channel);
    }
}

void NearestGrid::Match(const uint8_t* colours, int step, size_t count, uint8_t* out) {
  size_t done = 0;
#if defined(__x86_64__)
  if (method_ == VectorMethod::kVector)
    done = step == 3 ? MatchVector<3>(colours, count, out) : MatchVector<4>(colours, count, out);
#endif
  if (step == 3)
    MatchEach<3>(colours + 3 * done, count - done, out + done);
  else
    MatchEach<4>(colours + 4 * done, count - done, out + done);
}

#if defined(__x86_64__)
template <int Step>
size_t NearestGrid::MatchVector(const uint8_t* colours, size_t count, uint8_t* out) {
  std::array<std::array<uint16_t, 32>, 3> cellBits;  // of each channel's top 5 bits
  for (int c = 0; c < 3; ++c)
    for (int h = 0; h < 32; ++h) cellBits[c][h] = static_cast<uint16_t>(keyBits_[c][h << 3] >> 9);
  size_t done = 0;
  for (;;) {
    done += MatchGroups<Step>(colours + Step * done, (count - done) / 16, cellBits, cells_.data(),
                              kUnmet, answers_.data(), out + done);
    if (count - done < 16) return done;
    MatchEach<Step>(colours + Step * done, 16, out + done);  // works out the group's cells
    done += 16;
  }
}
#endif

// The cells' entries and answers are read through locals, which the stores to
// out cannot change, and read again after a cell is worked out. Both kinds of cell
// have a block of answers, so that which kind it is takes no branch.
template <int Step>
void NearestGrid::MatchEach(const uint8_t* colours, size_t count, uint8_t* out) {
  const uint32_t* cells = cells_.data();
  const uint8_t* answers = answers_.data();
  const uint32_t *blue = keyBits_[0].data(), *green = keyBits_[1].data(), *red = keyBits_[2].data();
  for (size_t i = 0; i < count; ++i, colours += Step) {
    size_t key = blue[colours[0]] | green[colours[1]] | red[colours[2]];
    size_t entry = cells[key >> 9];
    if (entry == kUnmet) {
      entry = WorkOutCell(static_cast<uint32_t>(key));
      answers = answers_.data();
    }
    out[i] = answers[entry + (key & 511)];
  }
}

// A colour's nearest candidate (squared distance, first on ties) is among the
// cell's list: the candidates whose least distance to the cell is at most the
// least of all candidates' greatest distances to it, kept in their order.
// Each candidate's colours (those it is the first nearest of) are the
// intersection of half-spaces, a convex set: when the corners of a cube have
// one nearest candidate, so has every colour inside. A cell whose corners
// differ is split into cubes of 4 and 2 values until they agree; a cube of 2
// is its corners.
uint32_t NearestGrid::WorkOutCell(uint32_t key) {
  uint32_t cell = key >> 9;
  int low[3] = {0, 0, 0};  // red, green, blue
  for (int bit = 0; bit < 5; ++bit)
    for (int channel = 0; channel < 3; ++channel)
      low[2 - channel] |= (cell >> (3 * bit + channel) & 1) << (3 + bit);
  // Each candidate's least and greatest distance to the cell, in one pass
  // over the candidates' channels.
  size_t n = pixels_.size();
  int32_t bound = INT32_MAX;
  for (size_t i = 0; i < n; ++i) {
    int32_t least = 0, most = 0;
    for (int k = 0; k < 3; ++k) {
      int32_t v = channels_[k][i], below = low[k] - v, above = v - (low[k] + 7);
      int32_t in = std::max({below, above, 0}), out = std::max(-below, -above);
      least += in * in;
      most += out * out;
    }
    least_[i] = least;
    bound = std::min(bound, most);
  }
  list_.clear();
  for (auto& channel : listChannels_) channel.clear();
  for (size_t i = 0; i < n; ++i) {
    if (least_[i] > bound) continue;
    list_.push_back(static_cast<uint16_t>(i));
    for (int k = 0; k < 3; ++k) listChannels_[k].push_back(channels_[k][i]);
  }
  nearest_.fill(-1);
  int at[8];
  if (list_.empty() || Corners(low[0], low[1], low[2], 8, at))  // empty: no candidates
    return cells_[cell] = SharedBlockOf(list_.empty() ? 0 : pixels_[list_[at[0]]]);
  uint32_t start = NewBlock();
  Fill(&answers_[start], low[0], low[1], low[2], 8);
  return cells_[cell] = start;
}

uint32_t NearestGrid::SharedBlockOf(uint8_t answer) {
  if (sharedBlock_[answer] == kUnmet) {
    sharedBlock_[answer] = NewBlock();
    std::fill_n(&answers_[sharedBlock_[answer]], 512, answer);
  }
  return sharedBlock_[answer];
}

uint32_t NearestGrid::NewBlock() {
  uint32_t start = static_cast<uint32_t>(answers_.size() - kSlack);
  answers_.resize(answers_.size() + 512);
  return start;
}

int NearestGrid::Nearest(int r, int g, int b) {
  int16_t& known = nearest_[(r & 7) << 6 | (g & 7) << 3 | (b & 7)];
  if (known >= 0) return known;
  const int32_t *red = listChannels_[0].data(), *green = listChannels_[1].data(),
                *blue = listChannels_[2].data();
  known = static_cast<int16_t>(FirstNearest(list_.size(), [&](size_t j) {
    return SquaredDistance(r - red[j], g - green[j], b - blue[j]);
  }));
  return known;
}

bool NearestGrid::Corners(int r, int g, int b, int side, int at[8]) {
  for (int k = 0; k < 8; ++k)
    at[k] =
        Nearest(r + (k & 1) * (side - 1), g + (k >> 1 & 1) * (side - 1), b + (k >> 2) * (side - 1));
  return std::all_of(at + 1, at + 8, [&](int i) { return i == at[0]; });
}

// The answers of the cube of side values from (r, g, b) into its cell's block.
void NearestGrid::Fill(uint8_t* block, int r, int g, int b, int side) {
  int at[8];
  bool same = Corners(r, g, b, side, at);
  if (!same && side > 2) {
    int half = side / 2;
    for (int k = 0; k < 8; ++k)
      Fill(block, r + (k & 1) * half, g + (k >> 1 & 1) * half, b + (k >> 2) * half, half);
    return;
  }
  for (int k = 0; k < side * side * side; ++k) {
    int dr = k % side, dg = k / side % side, db = k / side / side;  // k is the corner when side 2
    block[((r + dr) & 7) << 6 | ((g + dg) & 7) << 3 | ((b + db) & 7)] =
        pixels_[list_[at[same ? 0 : k]]];
  }
}

}  // namespace gdi
