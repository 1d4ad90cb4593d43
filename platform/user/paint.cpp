// Painting: visible regions, update regions, device contexts of windows and
// scrolling. Clipping follows the original rules: a window is clipped by its
// parents' client areas; its children clip it only with WS_CLIPCHILDREN;
// windows above it clip it when it (or the ancestor concerned) is top-level
// or has WS_CLIPSIBLINGS. A child clips only within its parent's client area. Invalidating a window
// without WS_CLIPCHILDREN invalidates the children under the area too, and parents paint first.
#include <algorithm>

#include "gdi/screen.h"
#include "user/state.h"
#include "win16/testing.h"

namespace user {
namespace {

struct LiveDC {
  HDC dc = 0;
  HWND hwnd = 0;
  bool client = true;
  bool paint = false;     // from BeginPaint: clipped to the update region
  gdi::Region paintClip;  // client coordinates
};
std::vector<LiveDC> g_dcs;
int g_dirtyFrames = 0;  // windows whose ncDirty is set

// The region a DC may draw in: the window's own, or one made in `made`.
const gdi::Region& DCVisible(const LiveDC& d, gdi::Region& made) {
  Window* w = Find(d.hwnd);
  made.Clear();
  if (!w) return made;
  // GetDC(0) draws on the whole screen; the desktop's own painting stays
  // behind the windows.
  if (w == Desktop() && !d.paint) return made = gdi::Region(w->rect);
  const gdi::Region& v = VisibleRegion(w, d.client);
  if (!d.paint) return v;
  gdi::Region c = d.paintClip;
  POINT o = ClientOrigin(w);
  c.Offset(o.x, o.y);
  made = v;
  made.Intersect(c);
  return made;
}

POINT DCOrigin(const LiveDC& d) {
  Window* w = Find(d.hwnd);
  if (!w) return POINT{0, 0};
  return d.client ? ClientOrigin(w) : WindowOrigin(w);
}

HDC OpenDC(HWND hwnd, bool client, bool paint, const gdi::Region& clip) {
  LiveDC d{0, hwnd, client, paint, clip};
  gdi::Region made;
  HDC dc = gdi::CreateWindowDC(hwnd, DCOrigin(d), DCVisible(d, made));
  d.dc = dc;
  if (dc) g_dcs.push_back(std::move(d));
  return dc;
}

bool CloseDC(HDC dc) {
  auto it = std::find_if(g_dcs.begin(), g_dcs.end(), [&](const LiveDC& d) { return d.dc == dc; });
  if (it == g_dcs.end()) return false;
  gdi::DeleteWindowDC(dc);
  g_dcs.erase(it);
  return true;
}

RECT ClientBounds(const Window* w) {
  return RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
}

// Marks w's frame for WM_NCPAINT when the screen area covers some of it.
void MarkFrameDirtyWhereTouched(Window* w, const gdi::Region& screenArea) {
  gdi::Region frame(ScreenWindowRect(w));
  frame.Subtract(ScreenClientRect(w));
  frame.Intersect(screenArea);
  if (!frame.Empty()) MarkFrameDirty(w);
}

// Adds an area of w's client (client coordinates) to its update region.
void AddToUpdate(Window* w, const gdi::Region& clientArea, bool erase) {
  gdi::Region r = clientArea;
  r.Intersect(ClientBounds(w));
  if (r.Empty()) return;
  w->update.Add(r);
  if (erase) w->erase = true;
}

void AddScreenAreaToUpdate(Window* w, gdi::Region screenArea, bool erase) {
  if (screenArea.Empty()) return;
  POINT o = ClientOrigin(w);
  screenArea.Offset(-o.x, -o.y);
  AddToUpdate(w, screenArea, erase);
}

// InvalidateRect: invalidates what w's client shows of a screen area, and
// what its children show of it where w does not clip them.
void InvalidateClientAndUnclippedChildren(Window* w, const gdi::Region& screenArea, bool erase) {
  gdi::Region client = VisibleRegion(w, true);
  client.Intersect(screenArea);
  AddScreenAreaToUpdate(w, client, erase);
  if (w->style & WS_CLIPCHILDREN) return;
  for (HWND h : w->children) {
    Window* c = Find(h);
    if (!(c->style & WS_VISIBLE)) continue;
    gdi::Region part = screenArea;
    part.Intersect(ScreenWindowRect(c));
    if (part.Empty()) continue;
    MarkFrameDirtyWhereTouched(c, part);
    InvalidateClientAndUnclippedChildren(c, part, erase);
  }
}

void ClipSiblingsAbove(const Window* x, gdi::Region& vis) {
  Window* p = Find(x->parent);
  if (!p) return;
  if (p != Desktop() && !(x->style & WS_CLIPSIBLINGS)) return;
  for (HWND h : p->children) {
    if (h == x->hwnd) break;
    Window* s = Find(h);
    if (s->style & WS_VISIBLE)
      vis.Subtract(gdi::RectIntersection(ScreenWindowRect(s), ScreenClientRect(p)));
  }
}

}  // namespace

namespace {

gdi::Region Visible(const Window* w, bool clientOnly, bool clipChildren) {
  if (!ReallyVisible(w)) return gdi::Region();
  gdi::Region vis(clientOnly ? ScreenClientRect(w) : ScreenWindowRect(w));
  for (Window* a = Find(w->parent); a; a = Find(a->parent)) vis.Intersect(ScreenClientRect(a));
  if (clipChildren && (w->style & WS_CLIPCHILDREN))
    for (HWND h : w->children) {
      Window* c = Find(h);
      if (c->style & WS_VISIBLE)
        vis.Subtract(gdi::RectIntersection(ScreenWindowRect(c), ScreenClientRect(w)));
    }
  for (const Window* x = w; x && x != Desktop(); x = Find(x->parent)) ClipSiblingsAbove(x, vis);
  return vis;
}

}  // namespace

// Drawing in a window asks for its region on every GetDC: it is kept until
// the windows change.
const gdi::Region& VisibleRegion(const Window* w, bool clientOnly) {
  uint64_t now = WindowsGeneration();
  if (w->visibleGeneration[clientOnly] != now) {
    w->visible[clientOnly] = Visible(w, clientOnly, true);
    w->visibleGeneration[clientOnly] = now;
  }
  return w->visible[clientOnly];
}

gdi::Region ShownArea(const Window* w) { return Visible(w, false, false); }

namespace {

// Invalidates what w and the windows inside it show of area (screen
// coordinates), where area is already clipped as Visible clips w by its
// ancestors and the siblings above them. Each child is clipped by the
// siblings above it as the pass goes, so one change costs one pass over the
// windows that still see some of the area.
void InvalidateShownInTree(Window* w, const gdi::Region& area) {
  RECT client = ScreenClientRect(w);
  gdi::Region whole = area, inner = area;
  whole.Intersect(ScreenWindowRect(w));
  inner.Intersect(client);
  if (whole.Empty() && inner.Empty()) return;
  std::vector<Window*> children;
  for (HWND h : w->children)
    if (Window* c = Find(h); c->style & WS_VISIBLE) children.push_back(c);
  gdi::Region shownClient = inner;
  if (w->style & WS_CLIPCHILDREN)
    for (const Window* c : children) {
      RECT r = gdi::RectIntersection(ScreenWindowRect(c), client);
      whole.Subtract(r);
      shownClient.Subtract(r);
    }
  if (w != Desktop() && !whole.Empty()) MarkFrameDirtyWhereTouched(w, whole);
  AddScreenAreaToUpdate(w, shownClient, true);
  if (inner.Empty()) return;
  gdi::Region belowSiblings = inner;  // inner less the siblings so far
  for (Window* c : children) {
    bool clipsSiblings = w == Desktop() || (c->style & WS_CLIPSIBLINGS);
    InvalidateShownInTree(c, clipsSiblings ? belowSiblings : inner);
    belowSiblings.Subtract(gdi::RectIntersection(ScreenWindowRect(c), client));
  }
}

}  // namespace

void RepaintScreenArea(const gdi::Region& area) {
  if (!area.Empty()) InvalidateShownInTree(Desktop(), area);
}

void RepaintWindowTree(Window* w) {
  std::vector<HWND> stack{w->hwnd};
  while (!stack.empty()) {
    Window* x = Find(stack.back());
    stack.pop_back();
    if (!x || !ReallyVisible(x)) continue;
    AddToUpdate(x, gdi::Region(ClientBounds(x)), true);
    MarkFrameDirty(x);
    for (HWND c : x->children) stack.push_back(c);
  }
}

void ClearUpdate(Window* w) {
  w->update.Clear();
  w->erase = false;
  ClearFrameDirty(w);
  for (HWND h : w->children) ClearUpdate(Find(h));
}

HWND NextPaintWindow(HWND filter) {
  auto due = [](const Window* w) { return w && !w->update.Empty() && ReallyVisible(w); };
  if (filter) return due(Find(filter)) ? filter : 0;
  for (HWND h : AllWindows())
    if (due(Find(h))) return h;
  return 0;
}

HDC OpenWindowDC(HWND hwnd, bool client) { return OpenDC(hwnd, client, false, gdi::Region()); }
void CloseWindowDC(HDC dc) { CloseDC(dc); }

void UpdateDCGeometry() {
  WindowsChanged();
  gdi::Region made;
  for (const LiveDC& d : g_dcs) gdi::SetWindowDCGeometry(d.dc, DCOrigin(d), DCVisible(d, made));
}

void MarkFrameDirty(Window* w) {
  if (w->ncDirty) return;
  w->ncDirty = true;
  ++g_dirtyFrames;
}

void ClearFrameDirty(Window* w) {
  if (!w->ncDirty) return;
  w->ncDirty = false;
  --g_dirtyFrames;
}

// Parents first, in z-order; the walk ends with the last dirty frame.
void SendNcPaints() {
  for (std::vector<HWND> stack{DesktopHandle()}; g_dirtyFrames > 0 && !stack.empty();) {
    HWND h = stack.back();
    stack.pop_back();
    Window* w = Find(h);
    if (!w) continue;
    stack.insert(stack.end(), w->children.rbegin(), w->children.rend());
    if (!w->ncDirty) continue;
    ClearFrameDirty(w);
    if (w != Desktop() && ReallyVisible(w)) SendMessage(h, WM_NCPAINT, 1, 0);
  }
}

void FinishPaint() {
  for (const LiveDC& d : g_dcs) gdi::DeleteWindowDC(d.dc);
  g_dcs.clear();
  g_dirtyFrames = 0;  // the windows go next, without messages
}

}  // namespace user

using namespace user;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = Find(hwnd);
  if (!w || !ps) return 0;
  *ps = PAINTSTRUCT{};
  if (w->ncDirty) {
    ClearFrameDirty(w);
    SendMessage(hwnd, WM_NCPAINT, 1, 0);
    if (!(w = Find(hwnd))) return 0;
  }
  gdi::Region clip = w->update;
  bool erase = w->erase;
  w->update.Clear();
  w->erase = false;
  HDC dc = OpenDC(hwnd, true, true, clip);
  if (!dc) return 0;
  ps->hdc = dc;
  if (erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, dc, 0) ? FALSE : TRUE;
  RECT bounds = clip.Bounds();
  if (Window* again = Find(hwnd)) {
    RECT cb = ClientBounds(again);
    IntersectRect(&ps->rcPaint, &bounds, &cb);
  }
  return dc;
}

void EndPaint(HWND, const PAINTSTRUCT* ps) {
  if (ps) CloseDC(ps->hdc);
}

void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (hwnd == 0) {
    Window* d = Desktop();
    RepaintScreenArea(gdi::Region(d->rect));
    SendNcPaints();
    return;
  }
  Window* w = Find(hwnd);
  if (!w || !ReallyVisible(w)) return;
  RECT r = ClientBounds(w);
  if (rect) IntersectRect(&r, rect, &r);
  POINT o = ClientOrigin(w);
  OffsetRect(&r, o.x, o.y);
  InvalidateClientAndUnclippedChildren(w, gdi::Region(r), erase != FALSE);
  SendNcPaints();
}

void ValidateRect(HWND hwnd, const RECT* rect) {
  std::vector<HWND> targets = hwnd ? std::vector<HWND>{hwnd} : AllWindows();
  for (HWND h : targets) {
    Window* w = Find(h);
    if (!w) continue;
    if (rect) {
      w->update.Subtract(*rect);
    } else {
      w->update.Clear();
    }
    if (w->update.Empty()) w->erase = false;
  }
}

BOOL GetUpdateRect(HWND hwnd, RECT* out, BOOL erase) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  RECT b = w->update.Bounds();
  if (out) *out = b;
  if (w->update.Empty()) return FALSE;
  if (erase && w->erase) {
    w->erase = false;
    HDC dc = OpenDC(hwnd, true, true, w->update);
    if (dc) {
      SendMessage(hwnd, WM_ERASEBKGND, dc, 0);
      CloseDC(dc);
    }
  }
  return TRUE;
}

// The window, then its children that still need it, parents first.
void UpdateWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  SendNcPaints();
  for (HWND h : AllWindows(hwnd)) {
    Window* x = Find(h);
    if (x && !x->update.Empty() && ReallyVisible(x)) SendMessage(h, WM_PAINT, 0, 0);
  }
}

// Moves the pixels that the window shows and invalidates what is left to
// paint: the uncovered strip and any part whose source was not visible.
// When the visible part is not one rectangle nothing is moved and the whole
// area is repainted.
void ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  Window* w = Find(hwnd);
  if (!w) return;
  RECT cr = ClientBounds(w);
  RECT area = cr, clipR = cr;
  if (scroll) IntersectRect(&area, scroll, &cr);
  if (clip) IntersectRect(&clipR, clip, &cr);

  // The update region inside the area moves with the pixels.
  gdi::Region moved = w->update;
  moved.Intersect(area);
  w->update.Subtract(area);
  moved.Offset(dx, dy);
  moved.Intersect(clipR);
  w->update.Add(moved);

  if (!scroll) {
    for (HWND h : w->children) {
      Window* c = Find(h);
      OffsetRect(&c->rect, dx, dy);
      OffsetRect(&c->client, dx, dy);
    }
    WindowsChanged();  // the visible regions below are those after the move
  }
  if (!ReallyVisible(w)) return;
  POINT o = ClientOrigin(w);
  RECT areaS = area, clipS = clipR;
  OffsetRect(&areaS, o.x, o.y);
  OffsetRect(&clipS, o.x, o.y);
  gdi::Region vis = VisibleRegion(w, true);
  gdi::Region target = vis;
  target.Intersect(clipS);
  gdi::Region filled;
  if (target.Rects().size() == 1) {
    gdi::ScrollScreen(areaS, dx, dy, target.Rects()[0]);
    filled = vis;
    filled.Intersect(areaS);
    filled.Offset(dx, dy);
    filled.Intersect(target);
  }
  gdi::Region inval(areaS);
  inval.Add(
      gdi::Region(RECT{areaS.left + dx, areaS.top + dy, areaS.right + dx, areaS.bottom + dy}));
  inval.Intersect(target);
  inval.Subtract(filled);
  inval.Offset(-o.x, -o.y);
  AddToUpdate(w, inval, true);
  UpdateDCGeometry();
  if (!scroll && (w->style & WS_CLIPCHILDREN))
    for (HWND h : w->children) RepaintWindowTree(Find(h));
}

HDC GetDC(HWND hwnd) {
  if (testing_controls::ShouldFail(testing_controls::Fault::GetDC)) return 0;
  if (hwnd == 0) hwnd = DesktopHandle();
  if (!Find(hwnd)) return 0;
  return OpenDC(hwnd, true, false, gdi::Region());
}

HDC GetWindowDC(HWND hwnd) {
  if (testing_controls::ShouldFail(testing_controls::Fault::GetDC)) return 0;
  if (hwnd == 0) hwnd = DesktopHandle();
  if (!Find(hwnd)) return 0;
  return OpenDC(hwnd, false, false, gdi::Region());
}

int ReleaseDC(HWND, HDC dc) { return CloseDC(dc) ? 1 : 0; }
