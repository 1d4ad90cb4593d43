// Lines, rectangles, polygons and pixels.
//
// Lines are Bresenham's from the start point, the end point not drawn; a pen
// wider than 1 draws a square of its width centred on each point; dashed and
// dotted pens draw solid. Rectangle puts its outline on the first column and
// row and on the column and row before right and bottom and fills inside them
// with the brush; under the null pen the fill covers columns left .. right-2
// and rows top .. bottom-2 (one pixel less each way). Polygon fills by the
// alternate (even-odd) rule the pixels whose top-left corner lies inside,
// right and bottom edges excluded, then outlines the closed figure with the
// pen.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "gdi/palette.h"
#include "gdi/raster.h"

using namespace gdi;

namespace {

struct PenInk {
  bool null = true;
  int width = 1;
  uint32_t pixel = 0;
};

PenInk MakePenInk(const Canvas& canvas) {
  PenInk ink;
  const Pen* pen = Find<Pen>(canvas.dc->state.pen);
  if (!pen || pen->style == PS_NULL) return ink;
  ink.null = false;
  ink.width = pen->width;
  ink.pixel = ColorToPixel(*canvas.dc, canvas.surface->depth, pen->color);
  return ink;
}

void PenDot(Canvas& c, const PenInk& pen, int x, int y) {
  if (pen.width <= 1) {
    Plot(c, x, y, pen.pixel);
    return;
  }
  int from = -(pen.width / 2);
  for (int j = from; j < from + pen.width; ++j)
    for (int i = from; i < from + pen.width; ++i) Plot(c, x + i, y + j, pen.pixel);
}

// Surface coordinates; the end point is not drawn.
void Line(Canvas& c, const PenInk& pen, int x0, int y0, int x1, int y1) {
  if (pen.null) return;
  int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx - dy;
  while (x0 != x1 || y0 != y1) {
    PenDot(c, pen, x0, y0);
    int e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x0 += sx;
    }
    if (e2 < dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// The clip's bounds widened by a pen's reach: loops over shapes stay inside.
RECT Reach(const Canvas& c, int width) {
  Region clip;
  for (const RECT& r : c.clip) clip.Add(r);
  RECT b = clip.Bounds();
  return RECT{b.left - width, b.top - width, b.right + width, b.bottom + width};
}

void FillPolygon(Canvas& c, const std::vector<POINT>& pts, const BrushInk& brush) {
  if (brush.null || pts.size() < 3) return;
  int top = pts[0].y, bottom = pts[0].y;
  for (const POINT& p : pts) {
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  RECT reach = Reach(c, 0);
  std::vector<double> xs;
  for (int y = std::max(top, reach.top); y < std::min(bottom, reach.bottom); ++y) {
    xs.clear();
    for (size_t i = 0; i < pts.size(); ++i) {
      POINT a = pts[i], b = pts[(i + 1) % pts.size()];
      if (a.y == b.y) continue;
      if (a.y > b.y) std::swap(a, b);
      if (y < a.y || y >= b.y) continue;
      xs.push_back(a.x + static_cast<double>(y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t i = 0; i + 1 < xs.size(); i += 2) {
      int left = static_cast<int>(std::ceil(xs[i])), right = static_cast<int>(std::ceil(xs[i + 1]));
      FillWithBrush(c, RECT{left, y, right, y + 1}, brush);
    }
  }
}

// FillRect and FrameRect draw nothing for a rectangle with right <= left or
// bottom <= top.
RECT Shifted(const Canvas& c, const RECT& r) {
  return RECT{r.left + c.dx, r.top + c.dy, r.right + c.dx, r.bottom + c.dy};
}

}  // namespace

DWORD MoveTo(HDC dc, int x, int y) {
  DeviceContext* d = FindDC(dc);
  if (!d) return 0;
  POINT previous = std::exchange(d->state.position, POINT{x, y});
  return static_cast<DWORD>(MAKELONG(previous.x, previous.y));
}

BOOL LineTo(HDC dc, int x, int y) {
  Canvas c;
  if (!MakeCanvas(dc, c)) return FALSE;
  POINT from = std::exchange(c.dc->state.position, POINT{x, y});
  Line(c, MakePenInk(c), from.x + c.dx, from.y + c.dy, x + c.dx, y + c.dy);
  Drawn(c);
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  Canvas c;
  if (!MakeCanvas(dc, c) || !points || count < 2) return FALSE;
  PenInk pen = MakePenInk(c);
  for (int i = 0; i + 1 < count; ++i)
    Line(c, pen, points[i].x + c.dx, points[i].y + c.dy, points[i + 1].x + c.dx,
         points[i + 1].y + c.dy);
  Drawn(c);
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  Canvas c;
  if (!MakeCanvas(dc, c) || !points || count < 2) return FALSE;
  std::vector<POINT> pts;
  for (int i = 0; i < count; ++i) pts.push_back({points[i].x + c.dx, points[i].y + c.dy});
  FillPolygon(c, pts, MakeBrushInk(c, c.dc->state.brush));
  PenInk pen = MakePenInk(c);
  for (size_t i = 0; i < pts.size(); ++i) {
    const POINT& a = pts[i];
    const POINT& b = pts[(i + 1) % pts.size()];
    Line(c, pen, a.x, a.y, b.x, b.y);
  }
  Drawn(c);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  Canvas c;
  if (!MakeCanvas(dc, c)) return FALSE;
  RECT r = ToSurface(c, left, top, right, bottom);
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
  PenInk pen = MakePenInk(c);
  BrushInk brush = MakeBrushInk(c, c.dc->state.brush);
  if (pen.null) {
    FillWithBrush(c, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, brush);
  } else {
    FillWithBrush(c, RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, brush);
    int x1 = r.right - 1, y1 = r.bottom - 1;
    RECT reach = Reach(c, pen.width);
    for (int x = std::max(r.left, reach.left); x <= std::min(x1, reach.right); ++x) {
      PenDot(c, pen, x, r.top);
      PenDot(c, pen, x, y1);
    }
    for (int y = std::max(r.top, reach.top); y <= std::min(y1, reach.bottom); ++y) {
      PenDot(c, pen, r.left, y);
      PenDot(c, pen, x1, y);
    }
  }
  Drawn(c);
  return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  Canvas c;
  if (!MakeCanvas(dc, c)) return CLR_INVALID;
  int sx = x + c.dx, sy = y + c.dy;
  if (!c.Visible(sx, sy)) return CLR_INVALID;
  uint32_t pixel = ColorToPixel(*c.dc, c.surface->depth, color);
  WritePixel(*c.surface, sx, sy, pixel);
  Drawn(c);
  return PixelToRgb(c.surface->depth, pixel);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  Canvas c;
  if (!MakeCanvas(dc, c)) return CLR_INVALID;
  int sx = x + c.dx, sy = y + c.dy;
  if (!c.Visible(sx, sy)) return CLR_INVALID;
  return PixelToRgb(c.surface->depth, ReadPixel(*c.surface, sx, sy));
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Canvas c;
  if (!rect || !MakeCanvas(dc, c) || !Find<Brush>(brush)) return FALSE;
  FillWithBrush(c, Shifted(c, *rect), MakeBrushInk(c, brush));
  Drawn(c);
  return TRUE;
}

int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Canvas c;
  if (!rect || !MakeCanvas(dc, c) || !Find<Brush>(brush)) return FALSE;
  RECT r = Shifted(c, *rect);
  if (RectEmpty(r)) return TRUE;
  BrushInk ink = MakeBrushInk(c, brush);
  FillWithBrush(c, RECT{r.left, r.top, r.right, r.top + 1}, ink);
  FillWithBrush(c, RECT{r.left, r.bottom - 1, r.right, r.bottom}, ink);
  FillWithBrush(c, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, ink);
  FillWithBrush(c, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, ink);
  Drawn(c);
  return TRUE;
}

void InvertRect(HDC dc, const RECT* rect) {
  if (rect)
    PatBlt(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
           DSTINVERT);
}
