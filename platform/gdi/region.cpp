/*
 * Keeps a region as a list of rectangles that never overlap, so that unions and differences stay
 * exact. Adding cuts the new rectangle against those already held and appends what is left, while
 * subtracting cuts each held rectangle instead; both go through AppendDifference. Results are
 * built in a separate list and swapped in, and empty rectangles are dropped on the way.
 */
#include "gdi/region.h"

#include <algorithm>

namespace gdi {

// Right and bottom are exclusive, so equal edges already mean empty, as do reversed ones.
bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT RectIntersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Rectangles that miss each other would give reversed edges; all empty results become the same
  // zero rectangle.
  if (RectEmpty(r)) r = RECT{0, 0, 0, 0};
  return r;
}

namespace {

// Appends the parts of r outside cut (up to four rectangles).
void AppendDifference(const RECT& r, const RECT& cut, std::vector<RECT>& out) {
  RECT i = RectIntersection(r, cut);
  if (RectEmpty(i)) {
    out.push_back(r);
    return;
  }
  // The bands above and below take the full width, the side pieces only the rows of the cut, so no
  // pieces overlap. Cutting (3,3,6,6) from (0,0,10,10) gives (0,0,10,3), (0,6,10,10), (0,3,3,6)
  // and (6,3,10,6).
  if (r.top < i.top) out.push_back({r.left, r.top, r.right, i.top});
  if (i.bottom < r.bottom) out.push_back({r.left, i.bottom, r.right, r.bottom});
  if (r.left < i.left) out.push_back({r.left, i.top, i.left, i.bottom});
  if (i.right < r.right) out.push_back({i.right, i.top, r.right, i.bottom});
}

}  // namespace

Region::Region(const RECT& rect) {
  if (!RectEmpty(rect)) rects_.push_back(rect);
}

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  // Starting from a real rectangle keeps (0, 0) out of the bounds unless the region reaches it.
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

void Region::Add(const RECT& rect) {
  if (RectEmpty(rect)) return;
  // Keep the pieces of the new rectangle that no existing one covers.
  std::vector<RECT> pieces{rect};
  for (const RECT& have : rects_) {
    std::vector<RECT> next;
    for (const RECT& p : pieces) AppendDifference(p, have, next);
    pieces.swap(next);
    // Wholly covered already, so the list stays as it was.
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Subtract(const RECT& rect) {
  if (RectEmpty(rect)) return;
  std::vector<RECT> next;
  for (const RECT& r : rects_) AppendDifference(r, rect, next);
  rects_.swap(next);
}

void Region::Intersect(const RECT& rect) {
  std::vector<RECT> next;
  for (const RECT& r : rects_) {
    RECT i = RectIntersection(r, rect);
    if (!RectEmpty(i)) next.push_back(i);
  }
  rects_.swap(next);
}

void Region::Add(const Region& other) {
  for (const RECT& r : other.rects_) Add(r);
}

void Region::Subtract(const Region& other) {
  for (const RECT& r : other.rects_) Subtract(r);
}

void Region::Intersect(const Region& other) {
  std::vector<RECT> next;
  for (const RECT& a : rects_)
    for (const RECT& b : other.rects_) {
      // Both lists are disjoint, so the overlaps of their pairs are too and need no further
      // cutting.
      RECT i = RectIntersection(a, b);
      if (!RectEmpty(i)) next.push_back(i);
    }
  rects_.swap(next);
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

}  // namespace gdi
