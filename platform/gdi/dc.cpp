// Device contexts: window contexts that USER makes, memory contexts, the
// display context; their attributes, saved states and selected objects.
#include "gdi/dc.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

#include "gdi/display.h"
#include "gdi/surface.h"
#include "win16/testing.h"

namespace gdi {
namespace {

// A new context with the stock objects selected; null when the table is
// full (handle 0).
DeviceContext* NewDC(DcType type, HDC& handle) {
  DeviceContext* dc = AddDC(handle);
  if (!dc) return nullptr;
  dc->type = type;
  dc->state.pen = StockHandle(BLACK_PEN);
  dc->state.brush = StockHandle(WHITE_BRUSH);
  dc->state.font = StockHandle(SYSTEM_FONT);
  dc->state.palette = StockHandle(DEFAULT_PALETTE);
  // Memory contexts alone need a bitmap: TargetSurface reads state.bitmap for that type only, and
  // SelectObject refuses bitmaps for the others.
  if (type == DcType::Memory) dc->state.bitmap = DefaultBitmap();
  return dc;
}

bool Holds(const DcState& s, HGDIOBJ h) {
  return s.pen == h || s.brush == h || s.font == h || s.bitmap == h || s.palette == h;
}

}  // namespace

// Rectangles are half-open: one from 0 to 10 contains x = 9 but not x = 10.
bool Canvas::Visible(int x, int y) const {
  for (const RECT& r : clip)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

// Contexts other than memory ones share the single screen surface. For a memory context the result
// is null when its handle no longer names a bitmap, so callers must check it.
Surface* TargetSurface(const DeviceContext& dc) {
  if (dc.type != DcType::Memory) return &MutableScreen();
  Bitmap* bitmap = Find<Bitmap>(dc.state.bitmap);
  return bitmap ? &bitmap->image : nullptr;
}

int TargetDepth(const DeviceContext& dc) {
  const Surface* s = TargetSurface(dc);
  return s && s->width ? s->depth : DisplayDepth();
}

// Gathers what a drawing call needs from the context as it stands now. The clip and offsets are
// copies, so a canvas built before a change of origin, window origin or clip keeps the old values;
// build a new one afterwards.
bool MakeCanvas(HDC handle, Canvas& canvas) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return false;
  Surface* surface = TargetSurface(*dc);
  if (!surface) return false;
  canvas.dc = dc;
  canvas.surface = surface;
  canvas.screen = dc->type != DcType::Memory;
  canvas.device = dc->origin;
  // With origin.x 100 and windowOrg.x 30, dx is 70, so logical x 30 lands on surface x 100, the
  // device's left edge.
  canvas.dx = dc->origin.x - dc->state.windowOrg.x;
  canvas.dy = dc->origin.y - dc->state.windowOrg.y;
  // The visible rectangles (the whole surface but for window contexts), each
  // cut to the surface and to the context's clip.
  RECT limit = Bounds(*surface);
  // The stored clip is relative to the device origin and already free of windowOrg, so only the
  // origin is added here. It therefore follows a window that moves, while a later SetWindowOrg
  // leaves it in place.
  if (dc->state.clip) {
    RECT c = *dc->state.clip;
    limit = RectIntersection(limit, RECT{c.left + dc->origin.x, c.top + dc->origin.y,
                                         c.right + dc->origin.x, c.bottom + dc->origin.y});
  }
  // A caller may pass a canvas used before; its old rectangles must not remain.
  canvas.clip.clear();
  auto add = [&](const RECT& r) {
    RECT i = RectIntersection(r, limit);
    // Empty pieces are dropped because RegionKind takes an empty list to mean that nothing is
    // visible.
    if (!RectEmpty(i)) canvas.clip.push_back(i);
  };
  // The visible region is already in surface coordinates, so its rectangles are cut but not
  // shifted.
  if (dc->type == DcType::Window)
    for (const RECT& r : dc->visible.Rects()) add(r);
  else
    add(limit);
  return true;
}

void Drawn(const Canvas& canvas) {
  if (canvas.screen) ScreenChanged();
}

// Saved states count too, since RestoreDC can make their objects current again.
bool IsSelected(HGDIOBJ object) {
  for (DeviceContext* dc : AllDCs()) {
    if (Holds(dc->state, object)) return true;
    for (const DcState& s : dc->saved)
      if (Holds(s, object)) return true;
  }
  return false;
}

HDC CreateWindowDC(HWND owner, POINT origin, const Region& visible) {
  HDC handle;
  if (DeviceContext* dc = NewDC(DcType::Window, handle)) {
    dc->owner = owner;
    dc->origin = origin;
    dc->visible = visible;
  }
  return handle;
}

// Replaces only the position and visible region; selected objects, colours, clip and saved states
// stay.
void SetWindowDCGeometry(HDC handle, POINT origin, const Region& visible) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || dc->type != DcType::Window) return;
  dc->origin = origin;
  dc->visible = visible;
}

BOOL DeleteWindowDC(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || dc->type != DcType::Window) return FALSE;
  RemoveObject(handle);
  return TRUE;
}

HWND WindowOfDC(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc && dc->type == DcType::Window ? dc->owner : 0;
}

}  // namespace gdi

using namespace gdi;

// Accepts the name in any letter case. The lengths are compared first, so the loop can index both
// strings up to the end of kDisplay.
HDC CreateDC(LPCSTR driver, LPCSTR, LPCSTR, const void*) {
  static constexpr char kDisplay[] = "display";
  if (!driver || strlen(driver) != strlen(kDisplay)) return 0;
  for (size_t i = 0; kDisplay[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(driver[i])) != kDisplay[i]) return 0;
  HDC handle;
  NewDC(DcType::Display, handle);
  return handle;
}

// The given context is only checked for existence; the new one starts with the default bitmap
// whatever that context's format. A handle of 0 is accepted.
HDC CreateCompatibleDC(HDC dc) {
  if (dc && !FindDC(dc)) return 0;
  if (testing_controls::ShouldFail(testing_controls::Fault::CreateCompatibleDC)) return 0;
  HDC handle;
  NewDC(DcType::Memory, handle);
  return handle;
}

BOOL DeleteDC(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  // Window contexts are refused here and go through DeleteWindowDC, which in turn refuses the
  // other types.
  if (!dc || dc->type == DcType::Window) return FALSE;
  RemoveObject(handle);
  return TRUE;
}

int SaveDC(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return 0;
  dc->saved.push_back(dc->state);
  return static_cast<int>(dc->saved.size());
}

// saved: a level SaveDC returned, or negative to go back that many levels.
BOOL RestoreDC(HDC handle, int saved) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return FALSE;
  int levels = static_cast<int>(dc->saved.size());
  // With 3 saved levels, -1 gives 3 + 1 - 1 = 3, the newest, and -3 gives 1. Both 0 and -4 come
  // out as level 0 and fail the range check.
  int level = saved < 0 ? levels + 1 + saved : saved;
  if (level < 1 || level > levels) return FALSE;
  dc->state = dc->saved[level - 1];
  // The restored level goes together with the newer ones: restoring 2 of 3 leaves 1. The copy
  // above must come first, as this destroys its source.
  dc->saved.resize(level - 1);
  return TRUE;
}

// The object's type picks the slot, and the previous handle is returned so that the caller can
// select it back. Palettes match no branch and give 0.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  DeviceContext* dc = FindDC(handle);
  ObjectData* data = FindObject(object);
  if (!dc || !data) return 0;
  auto swap = [](HGDIOBJ& slot, HGDIOBJ object) {
    HGDIOBJ previous = slot;
    slot = object;
    return previous;
  };
  if (std::holds_alternative<Pen>(*data)) return swap(dc->state.pen, object);
  if (std::holds_alternative<Brush>(*data)) return swap(dc->state.brush, object);
  if (std::holds_alternative<Font>(*data)) return swap(dc->state.font, object);
  if (std::holds_alternative<Bitmap>(*data)) {
    // A bitmap goes into one memory context at a time (the stock one anywhere).
    if (dc->type != DcType::Memory) return 0;
    if (object != DefaultBitmap() && object != dc->state.bitmap && IsSelected(object)) return 0;
    return swap(dc->state.bitmap, object);
  }
  return 0;
}

int SetBkMode(HDC handle, int mode) {
  DeviceContext* dc = FindDC(handle);
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  return std::exchange(dc->state.bkMode, mode);
}

int GetBkMode(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc ? dc->state.bkMode : 0;
}

// The colour is stored as given and matched to a pixel value when something is drawn, so a change
// affects later drawing only.
COLORREF SetBkColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  return dc ? std::exchange(dc->state.bkColor, color) : CLR_INVALID;
}

COLORREF GetBkColor(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc ? dc->state.bkColor : CLR_INVALID;
}

COLORREF SetTextColor(HDC handle, COLORREF color) {
  DeviceContext* dc = FindDC(handle);
  return dc ? std::exchange(dc->state.textColor, color) : CLR_INVALID;
}

COLORREF GetTextColor(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc ? dc->state.textColor : CLR_INVALID;
}

// Returns the previous origin with x in the low word and y in the high word. An origin of (0, 0)
// also gives 0, the same as an unknown context.
DWORD SetWindowOrg(HDC handle, int x, int y) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return 0;
  POINT previous = std::exchange(dc->state.windowOrg, POINT{x, y});
  return static_cast<DWORD>(MAKELONG(previous.x, previous.y));
}

DWORD GetWindowOrg(HDC handle) {
  DeviceContext* dc = FindDC(handle);
  return dc ? static_cast<DWORD>(MAKELONG(dc->state.windowOrg.x, dc->state.windowOrg.y)) : 0;
}

namespace {

int RegionKind(const Canvas& canvas) {
  if (canvas.clip.empty()) return NULLREGION;
  return canvas.clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  DeviceContext* dc = FindDC(handle);
  if (!dc) return ERROR;
  POINT o = dc->state.windowOrg;
  // Logical to device coordinates: left 30 with a window origin of 10 is stored as 20.
  RECT r{left - o.x, top - o.y, right - o.x, bottom - o.y};
  RECT current = dc->state.clip.value_or(RECT{-0x8000, -0x8000, 0x7FFF, 0x7FFF});
  // The clip can only shrink here; RestoreDC brings back a wider one. An empty result is still a
  // set clip, so nothing is drawn until then.
  dc->state.clip = RectIntersection(current, r);
  Canvas canvas;
  // The canvas is made after the new clip is stored, so the answer describes what is left of the
  // visible area.
  return MakeCanvas(handle, canvas) ? RegionKind(canvas) : ERROR;
}

int GetClipBox(HDC handle, RECT* rect) {
  Canvas canvas;
  if (!rect || !MakeCanvas(handle, canvas)) return ERROR;
  // The box spans all the clip's rectangles, so for a COMPLEXREGION it may include points that are
  // not visible. It is returned in logical coordinates: surface x 105 with dx 70 gives 35.
  Region clip;
  for (const RECT& r : canvas.clip) clip.Add(r);
  RECT b = clip.Bounds();
  *rect = clip.Empty() ? RECT{0, 0, 0, 0}
                       : RECT{b.left - canvas.dx, b.top - canvas.dy, b.right - canvas.dx,
                              b.bottom - canvas.dy};
  return RegionKind(canvas);
}
