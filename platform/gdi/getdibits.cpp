// GetDIBits: a bitmap's pixels as a DIB described by the caller's header.
//
// The rows written are those of the header's width and height (from the
// bitmap's top-left corner; pixels beyond the bitmap are 0), so the caller's
// buffer sized from its own header is never overrun. Up to 8 bits the colour
// table comes from the palette selected in the context: its first 2^bits
// entries (black beyond its end); monochrome DIBs get black and white, 4-bit
// DIBs with the default palette the 16 standard colours, and 8-bit DIBs with
// the default palette on the 8-bit display the system palette. Each pixel
// takes its palette entry when its system index belongs to one, else the
// nearest table colour.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "gdi/dc.h"
#include "gdi/dib.h"
#include "gdi/palette.h"
#include "gdi/surface.h"

namespace gdi {
namespace {

constexpr COLORREF kStandard16[16] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

void Write16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// The colour table and, for 8-bit pictures, the entry of each system index
// that the palette maps (-1 for none).
struct OutTable {
  std::vector<PALETTEENTRY> colors;
  int bySystem[256];
};

OutTable MakeTable(const DeviceContext* dc, int bits, int sourceDepth) {
  OutTable t;
  std::fill_n(t.bySystem, 256, -1);
  size_t n = size_t{1} << bits;
  auto add = [&](COLORREF c) { t.colors.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0}); };
  bool defaultPalette = !dc || dc->state.palette == StockHandle(DEFAULT_PALETTE);
  if (bits == 1) {
    add(RGB(0, 0, 0));
    add(RGB(255, 255, 255));
  } else if (bits == 4 && defaultPalette) {
    for (COLORREF c : kStandard16) add(c);
  } else if (bits == 8 && defaultPalette && sourceDepth == 8) {
    t.colors.assign(SystemPalette().begin(), SystemPalette().end());
    for (int s = 0; s < 256; ++s) t.bySystem[s] = s;
  } else {
    const Palette& p = SelectedPalette(*dc);
    for (size_t i = 0; i < n && i < p.entries.size(); ++i) {
      t.colors.push_back({p.entries[i].peRed, p.entries[i].peGreen, p.entries[i].peBlue, 0});
      if (sourceDepth == 8 && t.bySystem[p.toSystem[i]] < 0)
        t.bySystem[p.toSystem[i]] = static_cast<int>(i);
    }
  }
  t.colors.resize(n, PALETTEENTRY{0, 0, 0, 0});
  return t;
}

void PutValue(uint8_t* row, int bits, int x, uint32_t v) {
  switch (bits) {
    case 1:
      row[x >> 3] |= static_cast<uint8_t>(v << (7 - (x & 7)));
      break;
    case 4:
      row[x >> 1] |= static_cast<uint8_t>(x & 1 ? v : v << 4);
      break;
    case 8:
      row[x] = static_cast<uint8_t>(v);
      break;
    case 16:
      Write16(row + 2 * x,
              (GetRValue(v) >> 3) << 10 | (GetGValue(v) >> 3) << 5 | GetBValue(v) >> 3);
      break;
    default: {
      uint8_t* p = row + (bits / 8) * x;
      p[0] = GetBValue(v);
      p[1] = GetGValue(v);
      p[2] = GetRValue(v);
      if (bits == 32) p[3] = 0;
    }
  }
}

}  // namespace
}  // namespace gdi

using namespace gdi;

int GetDIBits(HDC handle, HBITMAP bitmap, UINT startScan, UINT scanLines, void* bits,
              BITMAPINFO* info, UINT usage) {
  DeviceContext* dc = FindDC(handle);
  const Bitmap* source = Find<Bitmap>(bitmap);
  DibFormat f;
  if (!dc || !source || !ReadDibFormat(info, DIB_RGB_COLORS, f) || f.compression != BI_RGB)
    return 0;
  const Surface& s = source->image;
  uint8_t* header = reinterpret_cast<uint8_t*>(info);
  uint32_t headerSize = f.core ? 12 : info->bmiHeader.biSize;
  if (!f.core) info->bmiHeader.biSizeImage = static_cast<DWORD>(f.imageBytes);

  OutTable table;
  if (f.bits <= 8) {
    table = MakeTable(dc, f.bits, s.depth);
    // As many entries as the header gives room for, at most 2^bits.
    size_t room = (f.headerBytes - headerSize) / (f.core ? 3 : 4);
    uint8_t* e = header + headerSize;
    for (size_t i = 0; i < table.colors.size() && i < room; ++i) {
      const PALETTEENTRY& c = table.colors[i];
      if (usage == DIB_PAL_COLORS) {
        Write16(e, static_cast<uint32_t>(i));
        e += 2;
      } else {
        e[0] = c.peBlue;
        e[1] = c.peGreen;
        e[2] = c.peRed;
        if (!f.core) e[3] = 0;
        e += f.core ? 3 : 4;
      }
    }
  }
  int first = startScan;
  int count = std::min<int>(scanLines, f.height - first);
  if (count <= 0) return 0;
  if (!bits) return count;

  std::unordered_map<COLORREF, uint32_t> nearest;
  auto valueOf = [&](uint32_t pixel) -> uint32_t {
    if (f.bits > 8) return PixelToRgb(s.depth, pixel);
    if (s.depth == 8 && table.bySystem[pixel] >= 0) return table.bySystem[pixel];
    COLORREF c = PixelToRgb(s.depth, pixel);
    auto it = nearest.find(c);
    if (it != nearest.end()) return it->second;
    uint32_t i = static_cast<uint32_t>(NearestEntry(table.colors, c));
    nearest.emplace(c, i);
    return i;
  };
  uint8_t* out = static_cast<uint8_t*>(bits);
  for (int i = 0; i < count; ++i) {
    int dibRow = first + i;
    int y = f.topDown ? dibRow : f.height - 1 - dibRow;
    uint8_t* row = out + static_cast<size_t>(i) * f.stride;
    std::memset(row, 0, f.stride);
    if (y >= s.height) continue;
    for (int x = 0; x < std::min(f.width, s.width); ++x)
      PutValue(row, f.bits, x, valueOf(ReadPixel(s, x, y)));
  }
  return count;
}
