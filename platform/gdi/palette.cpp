// Logical palettes and their realisation into the system palette of the
// 8-bit display.
//
// The system palette has 20 static colours (0-9, 246-255) and 236 free
// entries. A palette realises in the foreground only through a window context
// of a window that USER calls foreground (the active window and the windows
// inside it) and when selected with bForceBackground FALSE; memory and display
// contexts, and other windows', realise in the background.
//
// A palette's first realisation maps each logical entry to a system entry in
// two passes: first every entry whose colour is already there (an entry with
// PC_NOCOLLAPSE or PC_RESERVED only to a free entry holding it and not yet
// taken by this realisation), then the rest into free entries. A foreground
// palette may take entries used by other palettes, a background one only
// entries nobody uses. An entry that finds no room maps to the nearest colour
// present. The palette keeps that mapping and the colours it gave; realising
// it again restores those colours (a background realisation leaves the
// entries of the foreground palette alone, mapping what it cannot restore to
// the nearest colour present), until UnrealizeObject discards them.
// RealizePalette returns the number of system entries that changed; a
// foreground one that changed any tells USER, which sends WM_PALETTECHANGED.
//
// UpdateColors: each window remembers the system palette as it was after its
// realisation before the latest one, the colours its pixels were drawn in;
// UpdateColors moves the window's screen pixels from those colours to the
// nearest of its palette's entries and the static colours.
#include "gdi/palette.h"

#include <algorithm>
#include <map>

#include "gdi/dc.h"
#include "gdi/display.h"
#include "gdi/static_colors.h"
#include "gdi/surface.h"
#include "win16/testing.h"

namespace gdi {
namespace {

using Colors = std::array<PALETTEENTRY, 256>;

uint8_t StaticSystemIndex(int i) { return static_cast<uint8_t>(i < 10 ? i : i + 236); }
bool IsStaticIndex(int s) { return s < 10 || s >= 246; }

struct SystemState {
  Colors colors{};
  std::array<bool, 256> used{};
  // The entries of the latest foreground realisation, held while its palette
  // lives: background realisations do not change them.
  std::array<bool, 256> held{};
  HPALETTE foreground = 0;
  void (*changed)(HWND) = nullptr;
  bool (*isForeground)(HWND) = nullptr;
  // Per window: the system palette after its latest realisation, and after
  // the one before (what its pixels on the screen were drawn in).
  std::map<HWND, Colors> after, before;
};

SystemState& System() {
  static SystemState state;
  return state;
}

COLORREF EntryRgb(const PALETTEENTRY& e) { return RGB(e.peRed, e.peGreen, e.peBlue); }

int32_t Distance(COLORREF a, const PALETTEENTRY& e) {
  return SquaredDistance(GetRValue(a) - e.peRed, GetGValue(a) - e.peGreen, GetBValue(a) - e.peBlue);
}

bool SameColor(const PALETTEENTRY& a, const PALETTEENTRY& b) {
  return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// The nearest of the given system entries (first on ties).
uint8_t NearestOf(const std::vector<uint8_t>& candidates, COLORREF rgb, const Colors& colors) {
  if (candidates.empty()) return 0;
  return candidates[FirstNearest(candidates.size(),
                                 [&](size_t i) { return Distance(rgb, colors[candidates[i]]); })];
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

// Gives entry s the colour e; whether that changed it.
bool SetEntry(int s, const PALETTEENTRY& e) {
  SystemState& sys = System();
  bool changed = !sys.used[s] || !SameColor(sys.colors[s], e);
  sys.colors[s] = PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0};
  sys.used[s] = true;
  return changed;
}

// The nearest of the colours present (the static ones and every used entry).
uint8_t NearestPresent(const PALETTEENTRY& e) {
  SystemState& sys = System();
  std::vector<uint8_t> present;
  for (int k = 0; k < 256; ++k)
    if (IsStaticIndex(k) || sys.used[k]) present.push_back(static_cast<uint8_t>(k));
  return NearestOf(present, EntryRgb(e), sys.colors);
}

UINT FirstRealization(Palette& palette, bool background) {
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
      byColor.Recolor(s, sys.colors[s], PALETTEENTRY{e.peRed, e.peGreen, e.peBlue, 0});
      changed += SetEntry(s, e);
      taken[s] = true;
    } else {
      s = NearestPresent(e);
    }
    palette.toSystem[i] = static_cast<uint8_t>(s);
  }
  palette.realized = true;
  palette.firstSystem = palette.toSystem;
  palette.firstColors.clear();
  for (uint8_t s : palette.toSystem) palette.firstColors.push_back(sys.colors[s]);
  return changed;
}

// A realisation after the first: each entry's system entry of the first
// realisation gets back the colour it had then (a PC_EXPLICIT entry only
// names its system entry). In the background an entry of the foreground
// palette that has another colour now is left alone, and the logical entry
// maps to the nearest colour present.
UINT RealizeAgain(Palette& palette, bool background) {
  SystemState& sys = System();
  UINT changed = 0;
  for (size_t i = 0; i < palette.entries.size(); ++i) {
    int s = palette.firstSystem[i];
    const PALETTEENTRY& was = palette.firstColors[i];
    bool named = IsStaticIndex(s) || (palette.entries[i].peFlags & PC_EXPLICIT);
    bool same = sys.used[s] && SameColor(sys.colors[s], was);
    if (named || same || !(background && sys.held[s])) {
      if (!named) changed += SetEntry(s, was);
      palette.toSystem[i] = static_cast<uint8_t>(s);
    } else {
      palette.toSystem[i] = NearestPresent(palette.entries[i]);
    }
  }
  return changed;
}

UINT Realize(HPALETTE handle, Palette& palette, bool background) {
  UINT changed =
      palette.realized ? RealizeAgain(palette, background) : FirstRealization(palette, background);
  if (!background) {
    SystemState& sys = System();
    sys.held.fill(false);
    for (uint8_t s : palette.toSystem) sys.held[s] = !IsStaticIndex(s);
    sys.foreground = handle;
  }
  return changed;
}

// Whether a realisation through dc is in the foreground.
bool InForeground(const DeviceContext& dc) {
  SystemState& sys = System();
  return !dc.state.paletteBackground && dc.type == DcType::Window && sys.isForeground &&
         sys.isForeground(dc.owner);
}

}  // namespace

const Colors& SystemPalette() { return System().colors; }

void ResetSystemPalette() {
  SystemState& sys = System();
  sys.colors.fill(PALETTEENTRY{0, 0, 0, 0});
  sys.used.fill(false);
  sys.held.fill(false);
  sys.foreground = 0;
  for (int i = 0; i < 20; ++i) {
    sys.colors[StaticSystemIndex(i)] = kStaticColors[i];
    sys.used[StaticSystemIndex(i)] = true;
  }
  sys.before.clear();
  sys.after.clear();
}

uint8_t NearestStaticIndex(COLORREF rgb) {
  static const std::vector<uint8_t> statics = StaticIndexes();
  Colors colors{};
  for (int i = 0; i < 20; ++i) colors[StaticSystemIndex(i)] = kStaticColors[i];
  return NearestOf(statics, rgb, colors);
}

Palette DefaultPaletteObject() {
  Palette p;
  for (int i = 0; i < 20; ++i) {
    p.entries.push_back(kStaticColors[i]);
    p.toSystem.push_back(StaticSystemIndex(i));
  }
  return p;
}

size_t NearestEntry(const std::vector<PALETTEENTRY>& entries, COLORREF rgb) {
  return FirstNearest(entries.size(), [&](size_t i) { return Distance(rgb, entries[i]); });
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
  const Palette& palette = dc ? SelectedPalette(*dc) : *Find<Palette>(StockHandle(DEFAULT_PALETTE));
  colors_ = palette.entries;
  pixels_ = palette.toSystem;
}

uint32_t ColorMatcher::Match(COLORREF rgb) {
  if (depth_ != 8) return RgbToPixel(depth_, rgb);
  // A candidate's own colour matches the first candidate of that colour.
  if (memo_.empty())
    for (size_t i = 0; i < colors_.size(); ++i) memo_.emplace(EntryRgb(colors_[i]), pixels_[i]);
  auto it = memo_.find(rgb);
  if (it != memo_.end()) return it->second;
  uint8_t s = pixels_[NearestEntry(colors_, rgb)];
  memo_.emplace(rgb, s);
  return s;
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
  // The foreground palette's hold ends with it.
  if (!Find<Palette>(sys.foreground)) sys.held.fill(false);
  auto last = sys.after.find(dc->owner);
  sys.before[dc->owner] = last != sys.after.end() ? last->second : sys.colors;
  bool foreground = InForeground(*dc);
  UINT changed = Realize(dc->state.palette, *palette, !foreground);
  sys.after[dc->owner] = sys.colors;
  if (changed && foreground && sys.changed) sys.changed(dc->owner);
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

BOOL UnrealizeObject(HGDIOBJ object) {
  if (Palette* p = Find<Palette>(object)) {
    p->realized = false;
    return TRUE;
  }
  return Find<Brush>(object) != nullptr;  // brushes have no origin of their own here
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

// A plain RGB colour matches as DIB colours do: the nearest entry of the
// selected palette, through its mapping.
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
void SetForegroundWindowTest(bool (*isForeground)(HWND window)) {
  System().isForeground = isForeground;
}
}  // namespace gdi
