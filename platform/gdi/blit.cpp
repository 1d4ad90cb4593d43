// BitBlt, StretchBlt and PatBlt: raster operations between contexts.
//
// Destination pixels are clipped to the destination context; those whose
// source pixel lies outside the source's surface are left alone. A
// monochrome source draws its 0 pixels in the destination's text colour and
// its 1 pixels in the destination's background colour; a colour source onto a
// monochrome destination gives 1 where it has the source's background colour.
#include <algorithm>
#include <cstring>

#include "gdi/palette.h"
#include "gdi/raster.h"
#include "win16/testing.h"

using namespace gdi;

namespace {

testing_controls::BlitWatcher g_blitWatcher = nullptr;

bool Blit(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
          int srcHeight, DWORD rop) {
  Canvas d;
  if (!MakeCanvas(dest, d)) return FALSE;
  bool usesSource = RopUsesSource(rop);
  BrushInk brush;
  if (RopUsesPattern(rop)) brush = MakeBrushInk(d, d.dc->state.brush);
  int depth = d.surface->depth;
  Canvas s;
  if (usesSource && !MakeCanvas(src, s)) return FALSE;
  if (width == 0 || height == 0) return TRUE;
  const Surface* source = usesSource ? s.surface : nullptr;
  // Copying within one surface reads from a snapshot of it.
  Surface snapshot;
  if (source == d.surface) {
    snapshot = *source;
    source = &snapshot;
  }
  uint32_t zero = 0, one = 0, background = 0;
  if (source) {
    zero = ColorToPixel(*d.dc, depth, d.dc->state.textColor);
    one = ColorToPixel(*d.dc, depth, d.dc->state.bkColor);
    background = ColorToPixel(*s.dc, source->depth, s.dc->state.bkColor);
  }
  auto convert = [&](uint32_t v) -> uint32_t {
    if (source->depth == depth) return v;
    if (source->depth == 1) return v ? one : zero;
    if (depth == 1) return v == background ? 1 : 0;
    return ConvertPixel(source->depth, depth, v);
  };
  // Destination rectangle in surface coordinates; negative extents mirror.
  int dx0 = x + d.dx, dy0 = y + d.dy;
  RECT rect{std::min(dx0, dx0 + width), std::min(dy0, dy0 + height), std::max(dx0, dx0 + width),
            std::max(dy0, dy0 + height)};
  int sx0 = srcX + s.dx, sy0 = srcY + s.dy;
  auto sourceAt = [&](int px, int py, uint32_t& out) {
    if (!source) return true;
    // Nearest source pixel of destination pixel (px, py).
    long i = width > 0 ? px - dx0 : dx0 - 1 - px;
    long j = height > 0 ? py - dy0 : dy0 - 1 - py;
    long aw = std::abs(width), ah = std::abs(height);
    long sx = srcWidth >= 0 ? sx0 + i * srcWidth / aw : sx0 - 1 - i * -srcWidth / aw;
    long sy = srcHeight >= 0 ? sy0 + j * srcHeight / ah : sy0 - 1 - j * -srcHeight / ah;
    if (sx < 0 || sy < 0 || sx >= source->width || sy >= source->height) return false;
    out = convert(ReadPixel(*source, static_cast<int>(sx), static_cast<int>(sy)));
    return true;
  };
  // Plain copies of equal size and format go row by row.
  if (source && rop == SRCCOPY && width == srcWidth && height == srcHeight && width > 0 &&
      height > 0 && source->depth == depth) {
    int bpp = BytesPerPixel(depth);
    RECT within{dx0 - sx0, dy0 - sy0, dx0 - sx0 + source->width, dy0 - sy0 + source->height};
    for (const RECT& c : d.clip) {
      RECT r = RectIntersection(RectIntersection(rect, c), within);
      size_t n = static_cast<size_t>(r.right - r.left) * bpp;
      for (int py = r.top; py < r.bottom; ++py)
        std::memcpy(&d.surface->pixels[(static_cast<size_t>(py) * d.surface->width + r.left) * bpp],
                    &source->pixels[(static_cast<size_t>(py - dy0 + sy0) * source->width + r.left -
                                     dx0 + sx0) *
                                    bpp],
                    n);
    }
  } else {
    ApplyRop(d, rect, rop, brush, sourceAt);
  }
  Drawn(d);
  return TRUE;
}

}  // namespace

void testing_controls::SetBlitWatcher(BlitWatcher watcher) { g_blitWatcher = watcher; }

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, DWORD rop) {
  if (!g_blitWatcher) return Blit(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
  g_blitWatcher(true);
  bool done = Blit(dest, x, y, width, height, src, srcX, srcY, width, height, rop);
  g_blitWatcher(false);
  return done;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY,
                int srcWidth, int srcHeight, DWORD rop) {
  return Blit(dest, x, y, width, height, src, srcX, srcY, srcWidth, srcHeight, rop);
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  if (RopUsesSource(rop)) return FALSE;
  return Blit(dc, x, y, width, height, 0, 0, 0, width, height, rop);
}
