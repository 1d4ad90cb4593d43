// A region as a list of disjoint rectangles: enough for clipping windows and
// update areas, where every union stays exact.
#pragma once

#include <vector>

#include "win16/types.h"

namespace gdi {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rect);

  bool Empty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  RECT Bounds() const;  // empty rectangle for an empty region
  bool Contains(int x, int y) const;

  void Add(const RECT& rect);  // union
  void Subtract(const RECT& rect);
  void Intersect(const RECT& rect);
  void Add(const Region& other);
  void Subtract(const Region& other);
  void Intersect(const Region& other);
  void Offset(int dx, int dy);
  void Clear() { rects_.clear(); }

 private:
  std::vector<RECT> rects_;  // disjoint, none empty
};

bool RectEmpty(const RECT& r);
RECT RectIntersection(const RECT& a, const RECT& b);

}  // namespace gdi
