// Device-independent bitmaps to and from device-dependent ones.
//
// Accepted: info headers (40 bytes or longer) and core headers (12 bytes);
// 1, 4, 8, 16 (5-5-5), 24 and 32 bits; BI_RGB (bottom-up, or top-down for a
// negative height), BI_RLE8 with 8 bits and BI_RLE4 with 4 bits, bottom-up.
// Refused: other sizes, planes, bit counts and compressions, a width or height
// of 0 or beyond the limits of bitmaps, a colour table larger than the bit
// count allows, an encoded picture without biSizeImage, and uncompressed data
// shorter (biSizeImage) than its rows. Colour indexes beyond the table show
// black; pixels an encoded picture skips show its colour 0.
#include "gdi/dib.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>

#include "gdi/bitmap.h"
#include "gdi/dc.h"
#include "gdi/display.h"
#include "gdi/index_rows.h"
#include "gdi/nearest_grid.h"
#include "gdi/palette.h"
#include "win16/little_endian.h"
#include "gdi/rgb_rows.h"
#include "gdi/surface.h"
#include "win16/testing.h"

namespace gdi {
namespace {

using le::Get16;
using le::Get32;

bool ValidBits(int bits, bool core) {
  switch (bits) {
    case 1:
    case 4:
    case 8:
    case 24:
      return true;
    case 16:
    case 32:
      return !core;
    default:
      return false;
  }
}

size_t Stride(int width, int bits) { return (static_cast<size_t>(width) * bits + 31) / 32 * 4; }

// Decodes an encoded picture into colour indexes, rows top-down.
bool DecodeRle(const DibFormat& f, const uint8_t* data, std::vector<uint8_t>& indexes) {
  indexes.assign(static_cast<size_t>(f.width) * f.height, 0);
  const uint8_t* end = data + f.imageBytes;
  const uint8_t* p = data;
  bool four = f.compression == BI_RLE4;
  int x = 0, row = 0;  // row counts from the bottom
  auto put = [&](uint8_t v) {
    if (x < f.width && row < f.height)
      indexes[static_cast<size_t>(f.height - 1 - row) * f.width + x] = v;
    ++x;
  };
  while (p + 2 <= end) {
    uint8_t n = p[0], v = p[1];
    p += 2;
    if (n > 0) {
      for (int i = 0; i < n; ++i) put(four ? (i & 1 ? v & 0x0F : v >> 4) : v);
      continue;
    }
    if (v == 0) {  // end of line
      x = 0;
      ++row;
    } else if (v == 1) {  // end of picture
      return true;
    } else if (v == 2) {  // delta
      if (p + 2 > end) return false;
      x += p[0];
      row += p[1];
      p += 2;
    } else {  // v pixels as they are, padded to 16 bits
      size_t bytes = four ? (v + 1) / 2 : v;
      bytes += bytes & 1;
      if (p + bytes > end) return false;
      for (int i = 0; i < v; ++i) put(four ? (i & 1 ? p[i / 2] & 0x0F : p[i / 2] >> 4) : p[i]);
      p += bytes;
    }
    if (row >= f.height) return true;
  }
  return true;  // data ended without its end mark: what was there stays
}

}  // namespace

bool ReadDibFormat(const void* info, UINT usage, DibFormat& f, size_t available) {
  if (!info) return false;
  const uint8_t* h = static_cast<const uint8_t*>(info);
  uint32_t size = Get32(h);
  int64_t width, height;
  uint32_t planes, clrUsed = 0, sizeImage = 0;
  f = DibFormat{};
  if (size == 12) {
    f.core = true;
    width = Get16(h + 4);
    height = Get16(h + 6);
    planes = Get16(h + 8);
    f.bits = Get16(h + 10);
  } else if (size >= 40 && size <= 1024) {
    width = static_cast<int32_t>(Get32(h + 4));
    height = static_cast<int32_t>(Get32(h + 8));
    planes = Get16(h + 12);
    f.bits = Get16(h + 14);
    f.compression = Get32(h + 16);
    sizeImage = Get32(h + 20);
    clrUsed = Get32(h + 32);
  } else {
    return false;
  }
  if (planes != 1 || !ValidBits(f.bits, f.core)) return false;
  if (f.compression == BI_RLE8   ? f.bits != 8
      : f.compression == BI_RLE4 ? f.bits != 4
                                 : f.compression != BI_RGB)
    return false;
  f.topDown = height < 0;
  if (f.topDown && f.compression != BI_RGB) return false;
  height = height < 0 ? -height : height;
  if (!BitmapSizeOk(width, height, 24)) return false;
  f.width = static_cast<int>(width);
  f.height = static_cast<int>(height);
  f.stride = Stride(f.width, f.bits);
  if (f.compression == BI_RGB) {
    f.imageBytes = static_cast<uint64_t>(f.stride) * f.height;
    if (sizeImage && sizeImage < f.imageBytes) return false;
  } else {
    if (sizeImage == 0) return false;
    f.imageBytes = sizeImage;
  }
  // The colour table: 2^bits entries (or biClrUsed) up to 8 bits; above, an
  // optional table of biClrUsed entries that only takes room.
  uint32_t full = f.bits <= 8 ? 1u << f.bits : 0;
  uint32_t entries = clrUsed ? clrUsed : full;
  if (entries > (full ? full : 256u)) return false;
  size_t entryBytes = usage == DIB_PAL_COLORS ? 2 : (f.core ? 3 : 4);
  f.headerBytes = size + entries * entryBytes;
  if (f.headerBytes > available) return false;
  if (f.bits > 8) return true;
  const uint8_t* table = h + size;
  for (uint32_t i = 0; i < entries; ++i) {
    const uint8_t* e = table + i * entryBytes;
    f.colors.push_back(usage == DIB_PAL_COLORS ? PALETTEINDEX(Get16(e)) : RGB(e[2], e[1], e[0]));
  }
  return true;
}

namespace {

// The device pixel of each colour index 0-255 through dc: the colour table's
// entries matched once each, indexes beyond the table black (as matched).
std::array<uint32_t, 256> IndexPixels(const DibFormat& f, const DeviceContext* dc, int depth,
                                      ColorMatcher& matcher) {
  std::array<uint32_t, 256> pixels;
  pixels.fill(matcher.Match(0));
  for (size_t i = 0; i < f.colors.size() && i < pixels.size(); ++i) {
    COLORREF c = f.colors[i];
    pixels[i] = (c >> 24) == 1 && dc ? ColorToPixel(*dc, depth, c) : matcher.Match(c & 0xFFFFFF);
  }
  return pixels;
}

// ---- Row fast paths (8-, 16- and 24-bit surfaces) -------------------------
// Each gives the pixels that the per-pixel path gives: indexes through the same
// table of device pixels, colours on 8 bits through a cache in front of the
// same matcher or through a grid that gives its answers (the nearest colour of
// an RGB value never changes during one conversion); 24-bit rows onto the
// 24-bit surface are the same bytes, onto the 16-bit surface RgbRowTo565's.

// The colour indexes of an uncompressed row of 1, 4 or 8 bits, a byte each:
// 8-bit rows as they are, narrower ones widened into `wide`.
const uint8_t* RowIndexes(const uint8_t* row, int bits, int width, std::vector<uint8_t>& wide) {
  if (bits == 8) return row;
  wide.resize(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) wide[x] = static_cast<uint8_t>(DibRowValue(row, bits, x));
  return wide.data();
}

// The nearest-colour matches of one conversion: a conversion of many pixels
// matches through a NearestGrid, which gives the matcher's answers; a smaller
// one remembers them in a direct-mapped table of the last RGB values seen.
class MatchCache {
 public:
  MatchCache(ColorMatcher& matcher, uint64_t pixels) : matcher_(matcher) {
    if (pixels >= kGridPixels && !matcher.Colors().empty())
      grid_ = std::make_unique<NearestGrid>(matcher.Colors(), matcher.Pixels());
    else
      keys_.fill(kEmpty);
  }
  template <int Bits>
  void Row(const uint8_t* row, int width, uint8_t* out) {
    if (!grid_) {
      for (int x = 0; x < width; ++x) out[x] = Match(DibRowValue(row, Bits, x));
      return;
    }
    if constexpr (Bits == 16) {  // the grid takes bytes: blue, green, red
      colours_.resize(static_cast<size_t>(width) * 3);
      for (int x = 0; x < width; ++x) {
        COLORREF c = DibRowValue(row, Bits, x);
        colours_[3 * x] = GetBValue(c), colours_[3 * x + 1] = GetGValue(c);
        colours_[3 * x + 2] = GetRValue(c);
      }
      row = colours_.data();
    }
    grid_->Match(row, Bits == 32 ? 4 : 3, width, out);
  }

 private:
  static constexpr int kSlotBits = 14;
  static constexpr COLORREF kEmpty = 0xFFFFFFFF;  // no RGB value
  static constexpr uint64_t kGridPixels = 1 << 16;
  ColorMatcher& matcher_;
  std::unique_ptr<NearestGrid> grid_;
  std::vector<uint8_t> colours_;  // of a 16-bit row matched through the grid
  std::array<COLORREF, 1 << kSlotBits> keys_;
  std::array<uint8_t, 1 << kSlotBits> values_{};

  uint8_t Match(COLORREF rgb) {
    size_t slot = (rgb * 0x9E3779B1u) >> (32 - kSlotBits);
    if (keys_[slot] != rgb) {
      keys_[slot] = rgb;
      values_[slot] = static_cast<uint8_t>(matcher_.Match(rgb));
    }
    return values_[slot];
  }
};

// One row of RGB colours into device pixels; `streamed` as for RgbRowTo565.
template <int Bits, int Bpp>
void ColourRow(const uint8_t* row, int width, bool streamed, MatchCache* cache, uint8_t* out) {
  if constexpr (Bits == 24 && Bpp == 3) {
    RgbRowTo888(row, width, streamed, out);
  } else if constexpr (Bits == 24 && Bpp == 2) {
    RgbRowTo565(row, width, streamed, out);
  } else if constexpr (Bpp == 1) {
    cache->Row<Bits>(row, width, out);
  } else {
    for (int x = 0; x < width; ++x) {
      COLORREF c = DibRowValue(row, Bits, x);
      uint32_t r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
      StorePixel<Bpp>(out + x * Bpp, Bpp == 3 ? Pixel888(r, g, b) : Pixel565(r, g, b));
    }
  }
}

template <int Bpp>
void ColourRowOf(int bits, const uint8_t* row, int width, bool streamed, MatchCache* cache,
                 uint8_t* out) {
  switch (bits) {
    case 16:
      return ColourRow<16, Bpp>(row, width, streamed, cache, out);
    case 24:
      return ColourRow<24, Bpp>(row, width, streamed, cache, out);
    default:
      return ColourRow<32, Bpp>(row, width, streamed, cache, out);
  }
}

// Surfaces from this size on are written past the caches.
constexpr size_t kStreamedBytes = 8 << 20;

template <int Bpp>
bool RowsToSurface(const DibFormat& f, const uint8_t* bits, int first, int count,
                   const DeviceContext* dc, Surface& s) {
  ColorMatcher matcher(dc, s.depth);
  const bool streamed = s.pixels.size() >= kStreamedBytes;
  std::optional<IndexRows> indexRows;  // the rows of colour indexes
  if (f.bits <= 8) indexRows.emplace(IndexPixels(f, dc, s.depth, matcher), Bpp, streamed);
  int width = std::min(f.width, s.width);
  size_t surfaceStride = static_cast<size_t>(s.width) * Bpp;
  if (f.compression != BI_RGB) {
    std::vector<uint8_t> indexes;
    if (!DecodeRle(f, bits, indexes)) return false;
    for (int y = 0; y < std::min(f.height, s.height); ++y)
      indexRows->Convert(&indexes[static_cast<size_t>(y) * f.width], width,
                         &s.pixels[y * surfaceStride]);
    return true;
  }
  std::vector<uint8_t> wide;
  std::unique_ptr<MatchCache> cache;  // only the 8-bit display matches colours
  if (f.bits > 8 && Bpp == 1)
    cache =
        std::make_unique<MatchCache>(matcher, static_cast<uint64_t>(width) * std::max(count, 0));
  for (int i = 0; i < count; ++i) {
    int dibRow = first + i;
    if (dibRow < 0 || dibRow >= f.height) continue;
    int y = f.topDown ? dibRow : f.height - 1 - dibRow;
    if (y >= s.height) continue;
    const uint8_t* row = bits + static_cast<size_t>(i) * f.stride;
    uint8_t* out = &s.pixels[y * surfaceStride];
    if (f.bits <= 8)
      indexRows->Convert(RowIndexes(row, f.bits, width, wide), width, out);
    else
      ColourRowOf<Bpp>(f.bits, row, width, streamed, cache.get(), out);
  }
  return true;
}

}  // namespace

bool DibToSurfacePerPixel(const DibFormat& f, const uint8_t* bits, int first, int count,
                          const DeviceContext* dc, Surface& s) {
  ColorMatcher matcher(dc, s.depth);
  std::array<uint32_t, 256> table{};
  if (f.bits <= 8) table = IndexPixels(f, dc, s.depth, matcher);
  auto surfaceRow = [&](int dibRow) { return f.topDown ? dibRow : f.height - 1 - dibRow; };
  int width = std::min(f.width, s.width);

  if (f.compression != BI_RGB) {
    std::vector<uint8_t> indexes;
    if (!DecodeRle(f, bits, indexes)) return false;
    for (int y = 0; y < std::min(f.height, s.height); ++y)
      for (int x = 0; x < width; ++x)
        WritePixel(s, x, y, table[indexes[static_cast<size_t>(y) * f.width + x]]);
    return true;
  }
  for (int i = 0; i < count; ++i) {
    int dibRow = first + i;
    if (dibRow < 0 || dibRow >= f.height) continue;
    int y = surfaceRow(dibRow);
    if (y >= s.height) continue;
    const uint8_t* row = bits + static_cast<size_t>(i) * f.stride;
    for (int x = 0; x < width; ++x) {
      uint32_t v = DibRowValue(row, f.bits, x);
      WritePixel(s, x, y, f.bits <= 8 ? table[v] : matcher.Match(v));
    }
  }
  return true;
}

bool DibToSurface(const DibFormat& f, const uint8_t* bits, int first, int count,
                  const DeviceContext* dc, Surface& s) {
  switch (s.depth) {
    case 24:
      return RowsToSurface<3>(f, bits, first, count, dc, s);
    case 16:
      return RowsToSurface<2>(f, bits, first, count, dc, s);
    case 8:
      return RowsToSurface<1>(f, bits, first, count, dc, s);
    default:
      return DibToSurfacePerPixel(f, bits, first, count, dc, s);
  }
}

namespace {

// Whether converting all of the DIB's rows writes every pixel of a surface of
// that size (an encoded picture may skip pixels).
bool WritesWhole(const DibFormat& f, int width, int height) {
  return f.compression == BI_RGB && f.width >= width && f.height >= height;
}

}  // namespace

HBITMAP CreateBitmapFromPackedDib(const uint8_t* data, uint32_t size) {
  DibFormat f;
  if (!data || size < 12 || Get32(data) > size || !ReadDibFormat(data, DIB_RGB_COLORS, f, size) ||
      f.imageBytes > size - f.headerBytes)
    return 0;
  HBITMAP handle = NewBitmap(f.width, f.height, DisplayDepth(), !WritesWhole(f, f.width, f.height));
  if (!handle) return 0;
  if (!DibToSurface(f, data + f.headerBytes, 0, f.height, nullptr, Find<Bitmap>(handle)->image)) {
    RemoveObject(handle);
    return 0;
  }
  return handle;
}

}  // namespace gdi

using namespace gdi;

HBITMAP CreateDIBitmap(HDC handle, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (testing_controls::ShouldFail(testing_controls::Fault::CreateDIBitmap)) return 0;
  DeviceContext* dc = handle ? FindDC(handle) : nullptr;
  if (handle && !dc) return 0;
  DibFormat shape;
  if (!ReadDibFormat(header, DIB_RGB_COLORS, shape)) return 0;
  DibFormat f;
  bool initialise = (init & CBM_INIT) && bits;
  if (initialise && !ReadDibFormat(info, usage, f)) return 0;
  HBITMAP result = NewBitmap(shape.width, shape.height, dc ? TargetDepth(*dc) : DisplayDepth(),
                             !(initialise && WritesWhole(f, shape.width, shape.height)));
  if (!result || !initialise) return result;
  if (!DibToSurface(f, static_cast<const uint8_t*>(bits), 0, f.height, dc,
                    Find<Bitmap>(result)->image)) {
    RemoveObject(result);
    return 0;
  }
  return result;
}

int SetDIBits(HDC handle, HBITMAP bitmap, UINT startScan, UINT scanLines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
  DeviceContext* dc = handle ? FindDC(handle) : nullptr;
  Bitmap* target = Find<Bitmap>(bitmap);
  DibFormat f;
  if ((handle && !dc) || !target || !bits || !ReadDibFormat(info, usage, f)) return 0;
  int first = f.compression == BI_RGB ? startScan : 0;
  int count = f.compression == BI_RGB ? std::min<int>(scanLines, f.height - first) : f.height;
  if (count <= 0) return 0;
  if (!DibToSurface(f, static_cast<const uint8_t*>(bits), first, count, dc, target->image))
    return 0;
  return count;
}
