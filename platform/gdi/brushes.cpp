// Pens and brushes, and brushes as pixels of a canvas.
#include <algorithm>
#include <cstring>
#include <optional>

#include "gdi/palette.h"
#include "gdi/raster.h"
#include "win16/testing.h"

namespace gdi {

BrushInk MakeBrushInk(const Canvas& canvas, HBRUSH handle) {
  BrushInk ink;
  const Brush* brush = Find<Brush>(handle);
  if (!brush || brush->null) return ink;
  ink.null = false;
  int depth = canvas.surface->depth;
  const DeviceContext& dc = *canvas.dc;
  if (!brush->pattern) {
    ink.solid = ColorToPixel(dc, depth, brush->color);
    return ink;
  }
  // A monochrome pattern draws in the text (0) and background (1) colours.
  const Surface& p = *brush->pattern;
  uint32_t fore = ColorToPixel(dc, depth, dc.state.textColor);
  uint32_t back = ColorToPixel(dc, depth, dc.state.bkColor);
  ink.patterned = true;
  ink.ox = canvas.device.x;
  ink.oy = canvas.device.y;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      uint32_t v = ReadPixel(p, x, y);
      ink.pattern[y * 8 + x] = p.depth == 1 ? (v ? back : fore) : ConvertPixel(p.depth, depth, v);
    }
  return ink;
}

namespace {

// One pixel value over a rectangle of the surface: the first row's pixels by
// copies that double what is done, the other rows as copies of the first.
void FillSolid(Surface& s, const RECT& r, uint32_t value) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  size_t bytes = BytesPerPixel(s.depth);
  size_t rowBytes = static_cast<size_t>(r.right - r.left) * bytes;
  size_t stride = static_cast<size_t>(s.width) * bytes;
  uint8_t* first = &s.pixels[(static_cast<size_t>(r.top) * s.width + r.left) * bytes];
  WritePixel(s, r.left, r.top, value);
  for (size_t done = bytes; done < rowBytes; done *= 2)
    std::memcpy(first + done, first, std::min(done, rowBytes - done));
  for (int y = r.top + 1; y < r.bottom; ++y)
    std::memcpy(first + static_cast<size_t>(y - r.top) * stride, first, rowBytes);
}

}  // namespace

void FillWithBrush(Canvas& canvas, const RECT& rect, const BrushInk& brush) {
  if (brush.null) return;
  if (!brush.patterned) {
    for (const RECT& c : canvas.clip)
      FillSolid(*canvas.surface, RectIntersection(rect, c), brush.solid);
    return;
  }
  ApplyRop(canvas, rect, PATCOPY, brush, NoSource);
}

}  // namespace gdi

using namespace gdi;

HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_NULL) return 0;
  return AddObject(Pen{style, width < 1 ? 1 : width, color});
}

HBRUSH CreateSolidBrush(COLORREF color) { return AddObject(Brush{false, color, std::nullopt}); }

// The 8 x 8 top-left corner of the bitmap (repeated when the bitmap is
// smaller), copied: the bitmap may be deleted afterwards.
HBRUSH CreatePatternBrush(HBITMAP handle) {
  const Bitmap* bitmap = Find<Bitmap>(handle);
  if (!bitmap) return 0;
  if (testing_controls::ShouldFail(testing_controls::Fault::CreatePatternBrush)) return 0;
  const Surface& s = bitmap->image;
  Surface p = MakeSurface(8, 8, s.depth);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) WritePixel(p, x, y, ReadPixel(s, x % s.width, y % s.height));
  return AddObject(Brush{false, 0, std::move(p)});
}
