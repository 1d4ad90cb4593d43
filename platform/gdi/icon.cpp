// Icons from packed DIBs whose height is doubled: the colour image, then the
// 1-bit AND mask, both bottom-up. DrawIcon keeps the screen where the mask is
// 1 and then exclusive-ors the image.
#include <algorithm>
#include <cstring>

#include "gdi/dib.h"
#include "gdi/display.h"
#include "gdi/raster.h"
#include "runtime/accounting.h"
#include "win16/little_endian.h"

namespace gdi {

// Returns 0 for anything malformed. Only the header is parsed from an edited copy; the pixels and
// the mask are read from data itself, at offsets worked out from that copy.
HICON CreateIconFromResource(const uint8_t* data, uint32_t size) {
  if (!data || size < 40) return 0;
  // Read the header as that of the colour image alone: half the height, and
  // no size of its own (the stored one covers the mask too).
  uint32_t headerSize = le::Get32(data);
  if (headerSize < 40 || headerSize > size) return 0;
  // The copy holds the header and up to 256 four-byte colours, cut at size, so the edits below
  // leave the caller's bytes alone: a 40-byte header gives at most 1064 bytes.
  std::vector<uint8_t> head(data, data + std::min<uint32_t>(size, headerSize + 256 * 4));
  auto doubled = static_cast<int32_t>(le::Get32(head, 8));
  // A stored height of 64 means a 32-row icon; zero, negative (top-down) and odd heights are
  // refused.
  if (doubled <= 0 || doubled % 2) return 0;
  int32_t half = doubled / 2;
  le::Put32(head, 8, static_cast<uint32_t>(half));
  le::Put32(head, 20, 0);
  DibFormat f;
  if (!ReadDibFormat(head.data(), DIB_RGB_COLORS, f, head.size()) || f.compression != BI_RGB)
    return 0;
  // Mask rows are padded to 32 bits: a width of 48 takes 8 bytes a row.
  size_t maskStride = (static_cast<size_t>(f.width) + 31) / 32 * 4;
  uint64_t need = f.headerBytes + f.imageBytes + maskStride * f.height;
  // Must come before the pixel reads below, which do not check size themselves.
  if (need > size) return 0;
  Icon icon;
  icon.image = MakeSurface(f.width, f.height, DisplayDepth());
  icon.mask = MakeSurface(f.width, f.height, 1);
  DibToSurface(f, data + f.headerBytes, 0, f.height, nullptr, icon.image);
  const uint8_t* mask = data + f.headerBytes + f.imageBytes;
  // Mask row 0 is the bottom one, and the leftmost pixel is the top bit: x = 10 reads bit 5 of
  // byte 1.
  for (int r = 0; r < f.height; ++r)
    for (int x = 0; x < f.width; ++x)
      WritePixel(icon.mask, x, f.height - 1 - r,
                 mask[r * maskStride + (x >> 3)] >> (7 - (x & 7)) & 1);
  return AddObject(std::move(icon));
}

BOOL DestroyIcon(HICON icon) {
  // A handle that is not an icon's is refused here, before RemoveObject could act on it.
  if (!Find<Icon>(icon)) return FALSE;
  RemoveObject(icon);
  return TRUE;
}

}  // namespace gdi

using namespace gdi;

BOOL DrawIcon(HDC dc, int x, int y, HICON handle) {
  const Icon* icon = Find<Icon>(handle);
  Canvas c;
  if (!icon || !MakeCanvas(dc, c)) return FALSE;
  int depth = c.surface->depth;
  uint32_t all = PixelMask(depth);
  for (int j = 0; j < icon->image.height; ++j)
    for (int i = 0; i < icon->image.width; ++i) {
      int sx = x + c.dx + i, sy = y + c.dy + j;
      if (!c.Visible(sx, sy)) continue;
      // Where the mask is 0 the image replaces the screen; where it is 1, a 0 image pixel leaves
      // the screen as it was and an all-ones pixel inverts it.
      uint32_t keep = ReadPixel(icon->mask, i, j) ? all : 0;
      uint32_t image = ConvertPixel(icon->image.depth, depth, ReadPixel(icon->image, i, j));
      WritePixel(*c.surface, sx, sy, (ReadPixel(*c.surface, sx, sy) & keep) ^ image);
    }
  Drawn(c);
  return TRUE;
}

namespace run {

RgbaImage IconImage(HICON handle) {
  RgbaImage out;
  const Icon* icon = Find<Icon>(handle);
  if (!icon) return out;
  out.width = icon->image.width;
  out.height = icon->image.height;
  out.rgba.reserve(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      uint32_t pixel = ReadPixel(icon->image, x, y);
      COLORREF rgb = PixelToRgb(icon->image.depth, pixel);
      // Alpha cannot express the exclusive-or, so masked pixels with a nonzero image value come
      // out opaque in their own colour.
      bool clear = ReadPixel(icon->mask, x, y) && pixel == 0;
      out.rgba.insert(out.rgba.end(), {GetRValue(rgb), GetGValue(rgb), GetBValue(rgb),
                                       static_cast<uint8_t>(clear ? 0 : 255)});
    }
  return out;
}

// Repeats each pixel as a factor by factor block: with factor 3, output columns 3 to 5 come from
// source column 1. A factor of 0 gives an empty image.
RgbaImage Enlarge(const RgbaImage& image, int factor) {
  RgbaImage out{image.width * factor, image.height * factor, {}};
  out.rgba.resize(static_cast<size_t>(out.width) * out.height * 4);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      std::memcpy(&out.rgba[(static_cast<size_t>(y) * out.width + x) * 4],
                  &image.rgba[(static_cast<size_t>(y / factor) * image.width + x / factor) * 4], 4);
  return out;
}

}  // namespace run
