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
#include <array>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "gdi/dc.h"
#include "gdi/dib.h"
#include "gdi/index_rows.h"
#include "gdi/palette.h"
#include "gdi/rgb_rows.h"
#include "gdi/static_colors.h"
#include "gdi/surface.h"
#include "win16/little_endian.h"

namespace gdi {
namespace {

DibTable MakeTable(const DeviceContext* dc, int bits, int sourceDepth) {
  DibTable t;
  t.bySystem.fill(-1);
  size_t n = size_t{1} << bits;
  auto add = [&](COLORREF c) { t.colors.push_back({GetRValue(c), GetGValue(c), GetBValue(c), 0}); };
  bool defaultPalette = !dc || dc->state.palette == StockHandle(DEFAULT_PALETTE);
  if (bits == 1) {
    add(RGB(0, 0, 0));
    add(RGB(255, 255, 255));
  } else if (bits == 4 && defaultPalette) {
    t.colors.assign(kStandardColors.begin(), kStandardColors.end());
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

// The DIB value of one surface pixel: an RGB colour above 8 bits, else a
// table index (the palette's entry for the pixel's system index, or the
// nearest table colour, remembered per colour).
class DibValues {
 public:
  DibValues(const DibFormat& f, const DibTable& table, int depth)
      : f_(f), table_(table), depth_(depth) {}
  uint32_t Of(uint32_t pixel) {
    if (f_.bits > 8) return PixelToRgb(depth_, pixel);
    if (depth_ == 8 && table_.bySystem[pixel] >= 0) return table_.bySystem[pixel];
    COLORREF c = PixelToRgb(depth_, pixel);
    auto it = nearest_.find(c);
    if (it != nearest_.end()) return it->second;
    uint32_t i = static_cast<uint32_t>(NearestEntry(table_.colors, c));
    nearest_.emplace(c, i);
    return i;
  }

 private:
  const DibFormat& f_;
  const DibTable& table_;
  int depth_;
  std::unordered_map<COLORREF, uint32_t> nearest_;
};

// ---- Row fast paths ---------------------------------------------------------
// From 8-, 16- and 24-bit surfaces to 8-bit (from 8 bits only), 16-, 24- and
// 32-bit DIBs. They write what PutValue writes: the value of each of the 256
// pixels of an 8-bit surface is looked up once in DibValues (and 8-bit rows
// are then made by IndexRows, a row of table look-ups), 16-bit pixels
// are widened a row at a time into 24- and 32-bit DIB rows (else through
// PixelToRgb's table), and 24-bit pixels already are the blue-green-red bytes
// of 24-bit DIB rows.

template <int Bpp>
COLORREF SurfaceRgb(const uint8_t* p, const std::array<COLORREF, 256>& palette,
                    const COLORREF* wide) {
  if constexpr (Bpp == 3) {
    return RGB(p[2], p[1], p[0]);
  } else if constexpr (Bpp == 2) {
    return wide[LoadPixel<2>(p)];
  } else {
    return palette[p[0]];
  }
}

template <int Bpp, int Bits>
void FastRow(const uint8_t* in, int width, const std::array<COLORREF, 256>& values, uint8_t* out) {
  if constexpr (Bpp == 3 && Bits == 24) {
    std::memcpy(out, in, static_cast<size_t>(width) * 3);
  } else if constexpr (Bpp == 2 && Bits >= 24) {
    Rgb565RowToColours(in, width, Bits, out);
  } else {
    const COLORREF* wide = Bpp == 2 ? Rgb565Colors().data() : nullptr;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = in + x * Bpp;
      PutDibRowValue(out, Bits, x, SurfaceRgb<Bpp>(p, values, wide));
    }
  }
}

using RowFunction = void (*)(const uint8_t*, int, const std::array<COLORREF, 256>&, uint8_t*);

template <int Bpp>
RowFunction FastRowFor(int bits) {
  switch (bits) {
    case 8:
      return nullptr;  // 8-bit surfaces go through IndexRows, others pixel by pixel
    case 16:
      return FastRow<Bpp, 16>;
    case 24:
      return FastRow<Bpp, 24>;
    default:
      return FastRow<Bpp, 32>;
  }
}

RowFunction FastRowFor(int bits, int depth) {
  if (bits < 8) return nullptr;
  switch (depth) {
    case 24:
      return FastRowFor<3>(bits);
    case 16:
      return FastRowFor<2>(bits);
    case 8:
      return FastRowFor<1>(bits);
    default:
      return nullptr;
  }
}

}  // namespace

void SurfaceToDibPerPixel(const DibFormat& f, const DibTable& table, const Surface& s, int first,
                          int count, uint8_t* out) {
  DibValues values(f, table, s.depth);
  for (int i = 0; i < count; ++i) {
    int dibRow = first + i;
    int y = f.topDown ? dibRow : f.height - 1 - dibRow;
    uint8_t* row = out + static_cast<size_t>(i) * f.stride;
    std::memset(row, 0, f.stride);
    if (y >= s.height) continue;
    for (int x = 0; x < std::min(f.width, s.width); ++x)
      PutDibRowValue(row, f.bits, x, values.Of(ReadPixel(s, x, y)));
  }
}

void SurfaceToDib(const DibFormat& f, const DibTable& table, const Surface& s, int first, int count,
                  uint8_t* out) {
  RowFunction rowOf = FastRowFor(f.bits, s.depth);
  bool indexes = s.depth == 8 && f.bits == 8;
  if (!rowOf && !indexes) return SurfaceToDibPerPixel(f, table, s, first, count, out);
  // On 8 bits: each system index's colour, or its DIB index for 8-bit DIBs.
  std::array<COLORREF, 256> values{};
  if (s.depth == 8) {
    DibValues lookup(f, table, s.depth);
    for (uint32_t p = 0; p < 256; ++p) values[p] = lookup.Of(p);
  }
  std::optional<IndexRows> indexRows;
  if (indexes) indexRows.emplace(values, 1, false);
  int width = std::min(f.width, s.width);
  size_t used = static_cast<size_t>(width) * f.bits / 8;
  size_t surfaceStride = static_cast<size_t>(s.width) * BytesPerPixel(s.depth);
  for (int i = 0; i < count; ++i) {
    int dibRow = first + i;
    int y = f.topDown ? dibRow : f.height - 1 - dibRow;
    uint8_t* row = out + static_cast<size_t>(i) * f.stride;
    if (y >= s.height) {
      std::memset(row, 0, f.stride);
      continue;
    }
    const uint8_t* in = &s.pixels[y * surfaceStride];
    if (indexRows)
      indexRows->Convert(in, width, row);
    else
      rowOf(in, width, values, row);
    std::memset(row + used, 0, f.stride - used);
  }
}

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

  DibTable table;
  if (f.bits <= 8) {
    table = MakeTable(dc, f.bits, s.depth);
    // As many entries as the header gives room for, at most 2^bits.
    size_t room = (f.headerBytes - headerSize) / (f.core ? 3 : 4);
    uint8_t* e = header + headerSize;
    for (size_t i = 0; i < table.colors.size() && i < room; ++i) {
      const PALETTEENTRY& c = table.colors[i];
      if (usage == DIB_PAL_COLORS) {
        le::Put16(e, static_cast<uint32_t>(i));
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

  SurfaceToDib(f, table, s, first, count, static_cast<uint8_t*>(bits));
  return count;
}
