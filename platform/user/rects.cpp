// Rectangle helpers. A rectangle is empty when it has no width or height.
#include "win16/user.h"

// Works in place on rectangles the caller owns, through pointers that must not be null; right and
// bottom lie just outside the area.
void SetRect(RECT* r, int l, int t, int rr, int b) { *r = RECT{l, t, rr, b}; }
void SetRectEmpty(RECT* r) { *r = RECT{0, 0, 0, 0}; }
void CopyRect(RECT* d, const RECT* s) { *d = *s; }
BOOL IsRectEmpty(const RECT* r) { return r->right <= r->left || r->bottom <= r->top; }
BOOL PtInRect(const RECT* r, POINT p) {
  return p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
void OffsetRect(RECT* r, int dx, int dy) {
  r->left += dx, r->right += dx, r->top += dy, r->bottom += dy;
}
// Both sides move, so the width grows by 2 * dx; a negative dx shrinks it and may invert the
// edges.
void InflateRect(RECT* r, int dx, int dy) {
  r->left -= dx, r->right += dx, r->top -= dy, r->bottom += dy;
}
BOOL IntersectRect(RECT* d, const RECT* a, const RECT* b) {
  RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
         a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
  // Disjoint inputs leave inverted edges: 0..4 and 6..9 give left 6 and right 4, which become
  // zeros here.
  if (IsRectEmpty(&r)) r = RECT{0, 0, 0, 0};
  *d = r;
  return !IsRectEmpty(&r);
}
BOOL UnionRect(RECT* d, const RECT* a, const RECT* b) {
  // An empty input is ignored, so its coordinates cannot stretch the result; when both are empty,
  // d gets b's edges and the answer is FALSE.
  if (IsRectEmpty(a)) return *d = *b, !IsRectEmpty(b);
  if (IsRectEmpty(b)) return *d = *a, TRUE;
  *d = RECT{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
            a->right > b->right ? a->right : b->right,
            a->bottom > b->bottom ? a->bottom : b->bottom};
  return TRUE;
}
BOOL EqualRect(const RECT* a, const RECT* b) {
  return a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
