// Logical palettes and their realisation into the system palette of the
// 8-bit display.
//
// The system palette has 20 static colours (0-9, 246-255) and 236 free
// entries. Realising a palette maps each logical entry to a system entry in
// two passes: first every entry whose colour is already there (an entry with
// PC_NOCOLLAPSE or PC_RESERVED only to a free entry holding it and not yet
// taken by this realisation), then the rest into free entries. A foreground
// palette may take entries used by other palettes, a background one only
// entries nobody uses. An entry that finds no room maps to the nearest colour
// present. RealizePalette returns the number of system entries that changed.
//
// UpdateColors: each window remembers the system palette as it was after its
// realisation before the latest one, the colours its pixels were drawn in;
// UpdateColors moves the window's screen pixels from those colours to the
// nearest of its palette's entries and the static colours.
#include "gdi/palette.h"

#include <algorithm>
#include <climits>
#include <map>

#include "gdi/dc.h"
#include "gdi/display.h"
#include "gdi/surface.h"
#include "win16/testing.h"

namespace gdi {
namespace {

using Colors = std::array<PALETTEENTRY, 256>;

constexpr PALETTEENTRY kStatic[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};

uint8_t StaticSystemIndex(int i) { return static_cast<uint8_t>(i < 10 ? i : i + 236); }
bool IsStaticIndex(int s) { return s < 10 || s >= 246; }

struct SystemState {
  Colors colors{};
  std::array<bool, 256> used{};
  void (*changed)(HWND) = nullptr;
  // Per window: the system palette after its latest realisation, and after
  // the one before (what its pixels on the screen were drawn in).
  std::map<HWND, Colors> after, before;
};

SystemState& System() {
  static SystemState state;
  return state;
}

COLORREF EntryRgb(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

long Distance(COLORREF a, COLORREF b) {
  long dr = GetRValue(a) - GetRValue(b), dg = GetGValue(a) - GetGValue(b),
       db = GetBValue(a) - GetBValue(b);
  return dr * dr + dg * dg + db * db;
}

bool SameColor(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// The nearest of the given system entries (first on ties).
uint8_t NearestOf(const std::vector<uint8_t>& candidates, COLORREF rgb, const Colors& colors) {
  uint8_t best = 0;
  long bestDistance = -1;
  for (uint8_t s : candidates) {
    long d = Distance(rgb, EntryRgb(colors[s]));
    if (bestDistance < 0 || d < bestDistance) {
      best = s;
      bestDistance = d;
      if (d == 0) break;
    }
  }
  return best;
}

std::vector<uint8_t> StaticIndexes() {
  std::vector<uint8_t> out;
  for (int i = 0; i < 20; ++i) out.push_back(StaticSystemIndex(i));
  return out;
}

// The palette's entries followed by the static colours.
std::vector<uint8_t> Candidates(const Palette& palette) {
  std::vector<uint8_t> out(palette.toSystem);
  for (uint8_t s : StaticIndexes()) out.push_back(s);
  return out;
}

bool Collapsible(const PALETTEENTRY& e) { return !(e.peFlags & (PC_NOCOLLAPSE | PC_RESERVED)); }

// The system entries ordered by colour, then by index, kept in step as they
// are given new colours: the entries of one colour are a run, lowest first.
class EntriesByColor {
 public:
  explicit EntriesByColor(const Colors& colors) {
    for (int s = 0; s < 256; ++s) keys_[s] = Key(colors[s], s);
    std::sort(keys_.begin(), keys_.end());
  }
  // The lowest entry of e's colour that accept takes, or -1.
  template <typename Accept>
  int First(const PALETTEENTRY& e, Accept accept) const {
    uint32_t color = Key(e, 0) >> 8;
    for (auto it = std::lower_bound(keys_.begin(), keys_.end(), Key(e, 0));
         it != keys_.end() && *it >> 8 == color; ++it)
      if (accept(static_cast<int>(*it & 0xFF))) return static_cast<int>(*it & 0xFF);
    return -1;
  }
  void Recolor(int s, const PALETTEENTRY& from, const PALETTEENTRY& to) {
    auto old = std::lower_bound(keys_.begin(), keys_.end(), Key(from, s));
    auto now = std::lower_bound(keys_.begin(), keys_.end(), Key(to, s));
    if (now > old)
      std::rotate(old, old + 1, now--);
    else
      std::rotate(now, old, old + 1);
    *now = Key(to, s);
  }

 private:
  static uint32_t Key(const PALETTEENTRY& e, int s) {
    return static_cast<uint32_t>(EntryRgb(e)) << 8 | static_cast<uint32_t>(s);
  }
  std::array<uint32_t, 256> keys_;
};

UINT Realize(Palette& palette, bool background) {
  SystemState& sys = System();
  std::array<bool, 256> taken{};
  size_t n = palette.entries.size();
  std::vector<bool> mapped(n, false);
  palette.toSystem.assign(n, 0);
  EntriesByColor byColor(sys.colors);
  auto collapseTarget = [&](const PALETTEENTRY& e) {
    return byColor.First(e, [&](int s) { return IsStaticIndex(s) || sys.used[s]; });
  };
  // First pass: colours already present.
  for (size_t i = 0; i < n; ++i) {
    const PALETTEENTRY& e = palette.entries[i];
    int s;
    if (e.peFlags & PC_EXPLICIT)
      s = e.peRed;  // the low byte names the system entry
    else if (Collapsible(e))
      s = collapseTarget(e);
    else
      s = byColor.First(e, [&](int s) { return !IsStaticIndex(s) && sys.used[s] && !taken[s]; });
    if (s < 0) continue;
    palette.toSystem[i] = static_cast<uint8_t>(s);
    taken[s] = true;
    mapped[i] = true;
  }
  // Second pass: free entries for the rest.
  UINT changed = 0;
  auto freeEntry = [&]() -> int {
    for (int s = 10; s < 246; ++s)
      if (!taken[s] && !sys.used[s]) return s;
    if (background) return -1;
    for (int s = 10; s < 246; ++s)
      if (!taken[s]) return s;
    return -1;
  };
  for (size_t i = 0; i < n; ++i) {
    if (mapped[i]) continue;
    const PALETTEENTRY& e = palette.entries[i];
    int s = Collapsible(e) ? collapseTarget(e) : -1;
    if (s < 0) s = freeEntry();
    if (s >= 0) {
      if (!sys.used[s] || !SameColor(sys.colors[s], e)) ++changed;
      PALETTEENTRY color{e.peRed, e.peGreen, e.peBlue, 0};
      byColor.Recolor(s, sys.colors[s], color);
      sys.colors[s] = color;
      sys.used[s] = true;
      taken[s] = true;
    } else {
      std::vector<uint8_t> present;
      for (int k = 0; k < 256; ++k)
        if (IsStaticIndex(k) || sys.used[k]) present.push_back(static_cast<uint8_t>(k));
      s = NearestOf(present, EntryRgb(e), sys.colors);
    }
    palette.toSystem[i] = static_cast<uint8_t>(s);
  }
  return changed;
}

}  // namespace

const Colors& SystemPalette() { return System().colors; }

void ResetSystemPalette() {
  SystemState& sys = System();
  sys.colors.fill(PALETTEENTRY{0, 0, 0, 0});
  sys.used.fill(false);
  for (int i = 0; i < 20; ++i) {
    sys.colors[StaticSystemIndex(i)] = kStatic[i];
    sys.used[StaticSystemIndex(i)] = true;
  }
  sys.before.clear();
  sys.after.clear();
}

uint8_t NearestStaticIndex(COLORREF rgb) {
  static const std::vector<uint8_t> statics = StaticIndexes();
  Colors colors{};
  for (int i = 0; i < 20; ++i) colors[StaticSystemIndex(i)] = kStatic[i];
  return NearestOf(statics, rgb, colors);
}

Palette DefaultPaletteObject() {
  Palette p;
  for (int i = 0; i < 20; ++i) {
    p.entries.push_back(kStatic[i]);
    p.toSystem.push_back(StaticSystemIndex(i));
  }
  return p;
}

size_t NearestEntry(const std::vector<PALETTEENTRY>& entries, COLORREF rgb) {
  size_t best = 0;
  long bestDistance = -1;
  for (size_t i = 0; i < entries.size(); ++i) {
    long d = Distance(rgb, EntryRgb(entries[i]));
    if (bestDistance < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

const Palette& SelectedPalette(const DeviceContext& dc) {
  if (const Palette* p = Find<Palette>(dc.state.palette)) return *p;
  return *Find<Palette>(StockHandle(DEFAULT_PALETTE));
}

uint32_t ColorToPixel(const DeviceContext& dc, int depth, COLORREF color) {
  BYTE kind = static_cast<BYTE>(color >> 24);
  COLORREF rgb = color & 0xFFFFFF;
  if (kind == 1 || kind == 2) {
    const Palette& palette = SelectedPalette(dc);
    size_t i = kind == 1 ? (color & 0xFFFF) : NearestEntry(palette.entries, rgb);
    if (i >= palette.entries.size()) i = 0;
    if (depth == 8) return palette.toSystem[i];
    rgb = EntryRgb(palette.entries[i]);
  }
  return RgbToPixel(depth, rgb);
}

ColorMatcher::ColorMatcher(const DeviceContext* dc, int depth) : depth_(depth) {
  if (depth != 8) return;
  candidates_ = dc ? gdi::Candidates(SelectedPalette(*dc)) : StaticIndexes();
}

uint32_t ColorMatcher::Match(COLORREF rgb) {
  if (depth_ != 8) return RgbToPixel(depth_, rgb);
  // A candidate's own colour matches the first candidate of that colour.
  if (memo_.empty())
    for (uint8_t c : candidates_) memo_.emplace(EntryRgb(SystemPalette()[c]), c);
  auto it = memo_.find(rgb);
  if (it != memo_.end()) return it->second;
  uint8_t s = NearestOf(candidates_, rgb, SystemPalette());
  memo_.emplace(rgb, s);
  return s;
}

#if defined(__x86_64__)
namespace {

// Matches groups of 16 colours until one has a cell not yet met (its entry
// unmet); gives how many colours it matched. A colour's key from its channels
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

NearestGrid::NearestGrid(const std::vector<uint8_t>& candidates, VectorMethod method)
    : candidates_(candidates),
      least_(candidates.size()),
      cells_(1 << 15, kUnmet),
      answers_(kSlack),
      method_(UsableMethod(method)) {
  for (uint8_t c : candidates_) {
    const PALETTEENTRY& e = SystemPalette()[c];
    channels_[0].push_back(e.peRed);
    channels_[1].push_back(e.peGreen);
    channels_[2].push_back(e.peBlue);
  }
  oneAnswer_.fill(kUnmet);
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
    MatchEach<Step>(colours + Step * done, 16, out + done);  // meets the group's cells
    done += 16;
  }
}
#endif

// The cells' entries and answers are read through locals, which the stores to
// out cannot change, and read again after a cell is met. Both kinds of cell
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
      entry = Meet(static_cast<uint32_t>(key));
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
uint32_t NearestGrid::Meet(uint32_t key) {
  uint32_t cell = key >> 9;
  int low[3] = {0, 0, 0};  // red, green, blue
  for (int bit = 0; bit < 5; ++bit)
    for (int channel = 0; channel < 3; ++channel)
      low[2 - channel] |= (cell >> (3 * bit + channel) & 1) << (3 + bit);
  // Each candidate's least and greatest distance to the cell, in one pass
  // over the candidates' channels.
  size_t n = candidates_.size();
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
    return cells_[cell] = OneAnswer(list_.empty() ? 0 : candidates_[list_[at[0]]]);
  uint32_t start = NewBlock();
  Fill(&answers_[start], low[0], low[1], low[2], 8);
  return cells_[cell] = start;
}

uint32_t NearestGrid::OneAnswer(uint8_t answer) {
  if (oneAnswer_[answer] == kUnmet) {
    oneAnswer_[answer] = NewBlock();
    std::fill_n(&answers_[oneAnswer_[answer]], 512, answer);
  }
  return oneAnswer_[answer];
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
  int32_t bestDistance = INT32_MAX;
  for (size_t j = 0; j < list_.size(); ++j) {
    int32_t dr = r - red[j], dg = g - green[j], db = b - blue[j];
    int32_t d = dr * dr + dg * dg + db * db;
    if (d < bestDistance) {
      bestDistance = d;
      known = static_cast<int16_t>(j);
    }
  }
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
        candidates_[list_[at[same ? 0 : k]]];
  }
}

}  // namespace gdi

using namespace gdi;

HPALETTE CreatePalette(const LOGPALETTE* logical) {
  if (!logical || logical->palNumEntries == 0 || logical->palNumEntries > 1024) return 0;
  if (testing_controls::ShouldFail(testing_controls::Fault::CreatePalette)) return 0;
  Palette p;
  p.entries.assign(logical->palPalEntry, logical->palPalEntry + logical->palNumEntries);
  for (const PALETTEENTRY& e : p.entries) p.toSystem.push_back(NearestStaticIndex(EntryRgb(e)));
  return AddObject(std::move(p));
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL background) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || !Find<Palette>(palette)) return 0;
  HPALETTE previous = dc->state.palette;
  dc->state.palette = palette;
  dc->state.paletteBackground = background != FALSE;
  return previous;
}

UINT RealizePalette(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || DisplayDepth() != 8) return 0;
  Palette* palette = Find<Palette>(dc->state.palette);
  if (!palette || IsStock(dc->state.palette)) return 0;
  SystemState& sys = System();
  auto last = sys.after.find(dc->owner);
  sys.before[dc->owner] = last != sys.after.end() ? last->second : sys.colors;
  UINT changed = Realize(*palette, dc->state.paletteBackground);
  sys.after[dc->owner] = sys.colors;
  if (changed && sys.changed) sys.changed(dc->owner);
  return changed;
}

int UpdateColors(HDC handle) {
  Canvas canvas;
  if (!MakeCanvas(handle, canvas)) return FALSE;
  if (!canvas.screen || DisplayDepth() != 8) return TRUE;
  SystemState& sys = System();
  auto it = sys.before.find(canvas.dc->owner);
  if (it == sys.before.end()) return TRUE;
  std::vector<uint8_t> candidates = Candidates(SelectedPalette(*canvas.dc));
  uint8_t remap[256];
  for (int s = 0; s < 256; ++s)
    remap[s] = IsStaticIndex(s) ? static_cast<uint8_t>(s)
                                : NearestOf(candidates, EntryRgb(it->second[s]), sys.colors);
  Surface& screen = *canvas.surface;
  for (const RECT& r : canvas.clip)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        uint8_t& p = screen.pixels[static_cast<size_t>(y) * screen.width + x];
        p = remap[p];
      }
  it->second = sys.colors;
  Drawn(canvas);
  return TRUE;
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* out) {
  Palette* p = Find<Palette>(handle);
  if (!p) return 0;
  if (!out) return static_cast<UINT>(p->entries.size());
  UINT copied = 0;
  for (size_t i = start; i < p->entries.size() && copied < count; ++i)
    out[copied++] = p->entries[i];
  return copied;
}

UINT GetSystemPaletteEntries(HDC handle, UINT start, UINT count, PALETTEENTRY* out) {
  if (!FindDC(handle) || DisplayDepth() != 8) return 0;
  if (!out) return 256;
  UINT copied = 0;
  for (UINT i = start; i < 256 && copied < count; ++i) out[copied++] = SystemPalette()[i];
  return copied;
}

UINT GetNearestPaletteIndex(HPALETTE handle, COLORREF color) {
  Palette* p = Find<Palette>(handle);
  return p ? static_cast<UINT>(NearestEntry(p->entries, color & 0xFFFFFF)) : 0;
}

// A plain RGB colour matches as DIB colours do: the nearest of the selected
// palette's realised entries and the static colours.
COLORREF GetNearestColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return CLR_INVALID;
  int depth = TargetDepth(*dc);
  uint32_t pixel =
      color >> 24 ? ColorToPixel(*dc, depth, color) : ColorMatcher(dc, depth).Match(color);
  return PixelToRgb(depth, pixel);
}

namespace gdi {
void SetPaletteChangedHandler(void (*handler)(HWND realizingWindow)) { System().changed = handler; }
}  // namespace gdi
