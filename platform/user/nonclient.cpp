// The non-client area in the original look: borders and frames, the caption
// in the system font with the system-menu box, and the standard scroll bars
// (arrows, thumb, tracking). Also the system colours.
#include <algorithm>

#include "gdi/screen.h"
#include "user/frame_metrics.h"
#include "user/state.h"

namespace user {
namespace {

using frame::kBox;
using frame::kCaption;
using frame::kScrollBar;

// GetSysColor uses the COLOR_ value directly as the index, so the order must not change.
const COLORREF kSysColors[] = {
    RGB(192, 192, 192),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND: the desktop, black as the screen starts
    RGB(0, 0, 128),      // COLOR_ACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_INACTIVECAPTION
    RGB(255, 255, 255),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(192, 192, 192),  // COLOR_ACTIVEBORDER
    RGB(192, 192, 192),  // COLOR_INACTIVEBORDER
    RGB(255, 255, 255),  // COLOR_APPWORKSPACE
    RGB(0, 0, 128),      // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(192, 192, 192),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
};
constexpr int kSysColorCount = sizeof(kSysColors) / sizeof(kSysColors[0]);

bool IsDialogWindow(const Window* w) { return w->cls && w->cls->name == kDialogClass; }

// The first matching style wins, so the wide frames are tested before the thin border.
int FrameWidth(const Window* w) {
  DWORD s = w->style;
  if (s & WS_THICKFRAME) return frame::kThick;
  // The low style bits mean different things in different classes, so DS_MODALFRAME counts only in
  // a window of the dialog class.
  if (IsDialogWindow(w) && (s & DS_MODALFRAME)) return frame::kThick;
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together; this matches WS_DLGFRAME without WS_BORDER.
  if ((s & WS_CAPTION) == WS_DLGFRAME) return frame::kThick;
  if (s & WS_BORDER) return frame::kBorder;
  return 0;
}

// Both bits are needed; a plain test for nonzero would also accept a window with just WS_BORDER.
bool HasCaption(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

// Rectangles in window coordinates (0, 0 is the window's corner).
RECT WindowLocal(const Window* w) {
  return RECT{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
}

// Both rectangles share one coordinate system, so a window at (100, 50) with its client at (104,
// 74) gives a client corner of (4, 24).
RECT ClientLocal(const Window* w) {
  RECT c = w->client;
  OffsetRect(&c, -w->rect.left, -w->rect.top);
  return c;
}

// Does not look at the style; callers check HasCaption first.
RECT CaptionRect(const Window* w) {
  int f = FrameWidth(w);
  RECT r = WindowLocal(w);
  return RECT{f, f, r.right - f, f + kCaption};
}

// The bar lies just outside the client area, in the strip that ClientFromWindowRect took off.
// Without the style bit the result is false and *out is left alone.
bool BarLocal(const Window* w, int bar, RECT* out) {
  DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  if (!(w->style & bit)) return false;
  RECT c = ClientLocal(w);
  *out = bar == SB_VERT ? RECT{c.right, c.top, c.right + kScrollBar, c.bottom}
                        : RECT{c.left, c.bottom, c.right, c.bottom + kScrollBar};
  return true;
}

// The rectangles use the coordinates of the bar given to Parts, window or screen; the track values
// are offsets from the start of that bar.
struct BarParts {
  RECT first, second, thumb;
  int track0, track1;  // where the thumb's leading edge may go
};

BarParts Parts(const Window* w, int bar, const RECT& r) {
  const ScrollBar& sb = w->bars[bar];
  bool v = bar == SB_VERT;
  int len = v ? r.bottom - r.top : r.right - r.left;
  // A bar too short for two full arrows is split between them, so one of length 20 has arrows of
  // 10 at most.
  int arrow = std::min(kScrollBar, len / 2);
  BarParts p;
  p.track0 = arrow;
  // Never below track0, which the clamp in TrackScrollMouse requires of its bounds.
  p.track1 = std::max(arrow, len - arrow - kScrollBar);
  int range = sb.max - sb.min;
  // Multiplies before dividing to keep the precision: with a track of 17 to 97, a range of 0 to
  // 100 and position 25, the thumb starts at 17 + 80 * 25 / 100 = 37. An empty range keeps it at
  // the start.
  int at = range > 0 ? p.track0 + (int)((long)(p.track1 - p.track0) * (sb.pos - sb.min) / range)
                     : p.track0;
  auto span = [&](int a, int b) {
    return v ? RECT{r.left, r.top + a, r.right, r.top + b}
             : RECT{r.left + a, r.top, r.left + b, r.bottom};
  };
  p.first = span(0, arrow);
  p.second = span(len - arrow, len);
  // Where the thumb does not fit between the arrows it is an empty rectangle, which callers must
  // test for.
  p.thumb = len - 2 * arrow >= kScrollBar ? span(at, at + kScrollBar) : RECT{0, 0, 0, 0};
  return p;
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveTo(dc, x0, y0);
  LineTo(dc, x1, y1);
}

// A raised box in the look of a push button face.
void FaceBox(HDC dc, const RECT& r) {
  FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  RECT in = r;
  InflateRect(&in, -1, -1);
  FillSolid(dc, in, GetSysColor(COLOR_BTNFACE));
  DrawBevel(dc, in, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW), 1);
}

// A solid black triangle pointing in direction d (0 up, 1 down, 2 left, 3 right).
void Arrow(HDC dc, const RECT& r, int d) {
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
  // The four rows are 1, 3, 5 and 7 pixels wide, starting from the tip.
  for (int i = 0; i < 4; ++i) {
    RECT row;
    switch (d) {
      case 0:
        row = RECT{cx - i, cy - 2 + i, cx + i + 1, cy - 1 + i};
        break;
      case 1:
        row = RECT{cx - i, cy + 1 - i, cx + i + 1, cy + 2 - i};
        break;
      case 2:
        row = RECT{cx - 2 + i, cy - i, cx - 1 + i, cy + i + 1};
        break;
      default:
        row = RECT{cx + 1 - i, cy - i, cx + 2 - i, cy + i + 1};
        break;
    }
    FillRect(dc, &row, black);
  }
}

void PaintBar(HDC dc, const Window* w, int bar) {
  RECT r;
  if (!BarLocal(w, bar, &r)) return;
  FillSolid(dc, r, GetSysColor(COLOR_SCROLLBAR));
  FrameRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
  BarParts p = Parts(w, bar, r);
  bool v = bar == SB_VERT;
  FaceBox(dc, p.first);
  Arrow(dc, p.first, v ? 0 : 2);
  FaceBox(dc, p.second);
  Arrow(dc, p.second, v ? 1 : 3);
  // ShowScrollBar can show a bar that has no range; it gets its arrows but no thumb.
  if (!IsRectEmpty(&p.thumb) && w->bars[bar].max > w->bars[bar].min) FaceBox(dc, p.thumb);
}

void PaintCaption(HDC dc, const Window* w, bool active) {
  RECT cap = CaptionRect(w);
  // The last row of the caption is left for the black line that separates it from what is below.
  RECT band{cap.left, cap.top, cap.right, cap.bottom - 1};
  FillSolid(dc, band, GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  HPEN old = (HPEN)SelectObject(dc, GetStockObject(BLACK_PEN));
  Line(dc, cap.left, cap.bottom - 1, cap.right, cap.bottom - 1);
  RECT textArea = band;
  if (w->style & WS_SYSMENU) {
    RECT box{band.left, band.top, band.left + kBox, band.bottom};
    FillSolid(dc, box, GetSysColor(COLOR_BTNFACE));
    Line(dc, box.right, box.top, box.right, box.bottom);
    RECT dash{box.left + 3, box.top + 7, box.right - 3, box.top + 10};
    // The shadow is painted first, one pixel down and right, so that the dash covers all but its
    // edge.
    RECT shadow = dash;
    OffsetRect(&shadow, 1, 1);
    FillRect(dc, &shadow, (HBRUSH)GetStockObject(BLACK_BRUSH));
    FillRect(dc, &dash, (HBRUSH)GetStockObject(WHITE_BRUSH));
    FrameRect(dc, &dash, (HBRUSH)GetStockObject(BLACK_BRUSH));
    textArea.left = box.right + 1;
  }
  // Only top-level windows have these boxes. HitTest repeats this test and the box positions, so
  // change both together.
  if (w->parent == DesktopHandle()) {
    if (w->style & WS_MAXIMIZEBOX) {
      RECT box{textArea.right - kBox, band.top, textArea.right, band.bottom};
      FaceBox(dc, box);
      Arrow(dc, box, 0);
      // Moving the right edge places the next box: the minimize box lies left of the maximize box,
      // or at the caption's end when there is none.
      textArea.right = box.left;
    }
    if (w->style & WS_MINIMIZEBOX) {
      RECT box{textArea.right - kBox, band.top, textArea.right, band.bottom};
      FaceBox(dc, box);
      Arrow(dc, box, 1);
      textArea.right = box.left;
    }
  }
  SelectObject(dc, old);
  if (!w->text.empty()) {
    int oldMode = SetBkMode(dc, TRANSPARENT);
    COLORREF oldColor =
        SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    int width = TextWidth(w->text);
    // Centred while it fits; a longer text starts at the left edge so that its beginning shows.
    // Text 200 wide in an area from 10 to 110 would start at -40 and is moved to 10.
    int x = std::max(textArea.left, (textArea.left + textArea.right - width) / 2);
    int y = band.top + (band.bottom - band.top - gdi::SystemFontHeight()) / 2;
    // The saved state brings back the old clip region, since the scroll bars are painted with the
    // same DC afterwards.
    SaveDC(dc);
    IntersectClipRect(dc, textArea.left, textArea.top, textArea.right, textArea.bottom);
    TextOut(dc, x, y, w->text.c_str(), (int)w->text.size());
    RestoreDC(dc, -1);
    SetTextColor(dc, oldColor);
    SetBkMode(dc, oldMode);
  }
}

void PaintBorder(HDC dc, const Window* w, bool active) {
  int f = FrameWidth(w);
  if (f == 0) return;
  RECT r = WindowLocal(w);
  HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);
  FrameRect(dc, &r, black);
  // A frame one pixel wide is just the black outline.
  if (f == 1) return;
  // Without WS_THICKFRAME a wide frame takes the caption colour when active, instead of the border
  // colour.
  bool dialog = !(w->style & WS_THICKFRAME);
  COLORREF band = dialog ? GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVEBORDER)
                         : GetSysColor(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
  RECT in = r;
  InflateRect(&in, -1, -1);
  // Each pass fills a ring one pixel wide and steps inward. A frame of 4 gets the black outline,
  // two coloured rings and the black inner line.
  for (int i = 1; i < f - 1; ++i) {
    RECT edge = in;
    RECT top{edge.left, edge.top, edge.right, edge.top + 1};
    RECT bottom{edge.left, edge.bottom - 1, edge.right, edge.bottom};
    RECT left{edge.left, edge.top, edge.left + 1, edge.bottom};
    RECT right{edge.right - 1, edge.top, edge.right, edge.bottom};
    for (const RECT& e : {top, bottom, left, right}) FillSolid(dc, e, band);
    InflateRect(&in, -1, -1);
  }
  FrameRect(dc, &in, black);
}

// The scroll bar that the mouse holds, while a button is down on it.
struct Tracking {
  bool active = false;
  HWND hwnd = 0;
  int bar = 0;
  // True only when the press landed on the thumb. A press elsewhere scrolls at most once, and
  // moving the mouse then sends nothing.
  bool thumb = false;
  int grab = 0;  // mouse offset from the thumb's leading edge
  // The last position reported, so that moves which map to the same one send no message.
  int pos = 0;
};
Tracking g_track;

// The position travels in the low word of lParam, so just its low 16 bits arrive. The window's
// handler may run before this returns and change the window or the tracking.
void SendScroll(HWND hwnd, int bar, int code, int pos) {
  SendMessage(hwnd, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, (WPARAM)code, MAKELPARAM(pos, 0));
}

}  // namespace

// Takes off the frame, then the caption, then the bars. PaintFrame and HitTest find the bars from
// the client rectangle, so they depend on this layout.
RECT ClientFromWindowRect(const Window* w, const RECT& rect) {
  RECT r = rect;
  int f = FrameWidth(w);
  InflateRect(&r, -f, -f);
  if (HasCaption(w)) r.top += kCaption;
  if (w->style & WS_VSCROLL) r.right -= kScrollBar;
  if (w->style & WS_HSCROLL) r.bottom -= kScrollBar;
  // A window smaller than its own frame gets an empty client area, not one with negative size.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void PaintFrame(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || w == Desktop() || !ReallyVisible(w)) return;
  bool active = GetActiveWindow() == hwnd;
  HDC dc = OpenWindowDC(hwnd, false);
  if (!dc) return;
  PaintBorder(dc, w, active);
  if (HasCaption(w)) PaintCaption(dc, w, active);
  PaintBar(dc, w, SB_VERT);
  PaintBar(dc, w, SB_HORZ);
  // With both bars shown, the square where they would meet belongs to neither and is filled here.
  RECT v, h;
  if (BarLocal(w, SB_VERT, &v) && BarLocal(w, SB_HORZ, &h))
    FillSolid(dc, RECT{v.left, h.top, v.right, h.bottom}, GetSysColor(COLOR_BTNFACE));
  CloseWindowDC(dc);
}

// Goes from the inside out: client, scroll bars, caption, then the sizing frame. What is left,
// such as a thin border or the square between two bars, is HTBORDER.
int HitTest(const Window* w, POINT screen) {
  RECT wr = ScreenWindowRect(w);
  if (!PtInRect(&wr, screen)) return HTNOWHERE;
  POINT p{screen.x - wr.left, screen.y - wr.top};
  RECT c = ClientLocal(w);
  if (PtInRect(&c, p)) return HTCLIENT;
  RECT b;
  if (BarLocal(w, SB_VERT, &b) && PtInRect(&b, p)) return HTVSCROLL;
  if (BarLocal(w, SB_HORZ, &b) && PtInRect(&b, p)) return HTHSCROLL;
  if (HasCaption(w)) {
    RECT cap = CaptionRect(w);
    if (PtInRect(&cap, p)) {
      if ((w->style & WS_SYSMENU) && p.x < cap.left + kBox) return HTSYSMENU;
      if (w->parent == DesktopHandle()) {
        int right = cap.right;
        if (w->style & WS_MAXIMIZEBOX) {
          if (p.x >= right - kBox) return HTMAXBUTTON;
          // The minimize box starts further left only when a maximize box takes the end of the
          // caption.
          right -= kBox;
        }
        if ((w->style & WS_MINIMIZEBOX) && p.x >= right - kBox) return HTMINBUTTON;
      }
      return HTCAPTION;
    }
  }
  if (w->style & WS_THICKFRAME) {
    RECT r = WindowLocal(w);
    int f = FrameWidth(w);
    bool left = p.x < f, right = p.x >= r.right - f, top = p.y < f, bottom = p.y >= r.bottom - f;
    // A corner reaches kBox along both of its edges but is only as deep as the frame. The corners
    // must be tested before the plain edges, which would otherwise claim these points.
    bool nearLeft = p.x < kBox, nearRight = p.x >= r.right - kBox;
    bool nearTop = p.y < kBox, nearBottom = p.y >= r.bottom - kBox;
    if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
    if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
    if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
    if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
    if (top) return HTTOP;
    if (bottom) return HTBOTTOM;
  }
  return HTBORDER;
}

namespace {

// The same bar in screen coordinates, to compare with mouse positions.
bool ScrollBarRect(const Window* w, int bar, RECT* out) {
  if (!BarLocal(w, bar, out)) return false;
  RECT wr = ScreenWindowRect(w);
  OffsetRect(out, wr.left, wr.top);
  return true;
}

}  // namespace

void BeginScrollTracking(HWND hwnd, int bar, POINT screen) {
  Window* w = Find(hwnd);
  RECT r;
  if (!w || !ScrollBarRect(w, bar, &r)) return;
  BarParts p = Parts(w, bar, r);
  // Set before a message goes out, so that ScrollTracking is already true inside the window's
  // handler.
  g_track = Tracking{true, hwnd, bar, false, 0, w->bars[bar].pos};
  bool v = bar == SB_VERT;
  int at = v ? screen.y : screen.x;
  if (PtInRect(&p.first, screen)) {
    SendScroll(hwnd, bar, SB_LINEUP, 0);
  } else if (PtInRect(&p.second, screen)) {
    SendScroll(hwnd, bar, SB_LINEDOWN, 0);
  } else if (!IsRectEmpty(&p.thumb) && PtInRect(&p.thumb, screen)) {
    g_track.thumb = true;
    // Keeps the thumb from jumping to the mouse: pressed 5 pixels past its leading edge, it stays
    // 5 pixels behind throughout the drag.
    g_track.grab = at - (v ? p.thumb.top : p.thumb.left);
  } else if (!IsRectEmpty(&p.thumb)) {
    SendScroll(hwnd, bar, at < (v ? p.thumb.top : p.thumb.left) ? SB_PAGEUP : SB_PAGEDOWN, 0);
  }
}

bool ScrollTracking() { return g_track.active; }

void EndScrollTracking() { g_track = Tracking{}; }

void TrackScrollMouse(UINT message, POINT screen) {
  Window* w = Find(g_track.hwnd);
  RECT r;
  // The window may have gone or lost its bar during the drag; tracking then stops without
  // SB_ENDSCROLL.
  if (!w || !ScrollBarRect(w, g_track.bar, &r)) {
    g_track = Tracking{};
    return;
  }
  if (g_track.thumb && (message == WM_MOUSEMOVE || message == WM_LBUTTONUP)) {
    BarParts p = Parts(w, g_track.bar, r);
    bool v = g_track.bar == SB_VERT;
    int lead = (v ? screen.y - r.top : screen.x - r.left) - g_track.grab;
    lead = std::clamp(lead, p.track0, p.track1);
    const ScrollBar& sb = w->bars[g_track.bar];
    int span = p.track1 - p.track0;
    // Reverses the calculation in Parts: with a track of 17 to 97 and a range of 0 to 100, a
    // leading edge at 37 gives 20 * 100 / 80 = 25. The bar's own position is not changed here;
    // that takes a SetScrollPos call.
    int pos =
        span > 0 ? sb.min + (int)((long)(lead - p.track0) * (sb.max - sb.min) / span) : sb.min;
    if (message == WM_MOUSEMOVE && pos != g_track.pos) {
      g_track.pos = pos;
      SendScroll(g_track.hwnd, g_track.bar, SB_THUMBTRACK, pos);
    }
    if (message == WM_LBUTTONUP) SendScroll(g_track.hwnd, g_track.bar, SB_THUMBPOSITION, pos);
  }
  if (message == WM_LBUTTONUP) {
    // Copied and cleared first, so the handler of SB_ENDSCROLL sees the tracking as over, and
    // tracking begun there is not wiped afterwards.
    Tracking t = g_track;
    g_track = Tracking{};
    SendScroll(t.hwnd, t.bar, SB_ENDSCROLL, 0);
  }
}

// Covers the four colours that have a stock brush, which the caller need not delete. Others, such
// as the dark blue of the active caption, give 0.
HBRUSH SysColorBrush(int index) {
  switch (GetSysColor(index)) {
    case RGB(255, 255, 255):
      return (HBRUSH)GetStockObject(WHITE_BRUSH);
    case RGB(192, 192, 192):
      return (HBRUSH)GetStockObject(LTGRAY_BRUSH);
    case RGB(128, 128, 128):
      return (HBRUSH)GetStockObject(GRAY_BRUSH);
    case RGB(0, 0, 0):
      return (HBRUSH)GetStockObject(BLACK_BRUSH);
  }
  return 0;
}

// A CP932 byte is taken as 8 pixels, so a double-byte character is 16 wide: four bytes make 32.
// The message box layout relies on this too.
int TextWidth(const std::string& cp932) { return (int)cp932.size() * 8; }

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

// The dark sides are drawn after the light ones and so own the top right and bottom left corners.
// Each further pass lies one pixel inside the last.
void DrawBevel(HDC dc, const RECT& r, COLORREF light, COLORREF dark, int width) {
  for (int i = 0; i < width; ++i) {
    RECT e{r.left + i, r.top + i, r.right - i, r.bottom - i};
    FillSolid(dc, RECT{e.left, e.top, e.right, e.top + 1}, light);
    FillSolid(dc, RECT{e.left, e.top, e.left + 1, e.bottom}, light);
    FillSolid(dc, RECT{e.left, e.bottom - 1, e.right, e.bottom}, dark);
    FillSolid(dc, RECT{e.right - 1, e.top, e.right, e.bottom}, dark);
  }
}

}  // namespace user

using namespace user;

// An index outside the table gives 0, which is black.
DWORD GetSysColor(int index) {
  return index >= 0 && index < kSysColorCount ? kSysColors[index] : 0;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  Window* w = Find(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  ScrollBar& sb = w->bars[bar];
  int old = sb.pos;
  // With a range of 0 to 100 a position of 120 becomes 100; an empty range pins it to the minimum.
  sb.pos = sb.max > sb.min ? std::clamp(pos, sb.min, sb.max) : sb.min;
  if (redraw && sb.pos != old) PaintFrame(hwnd);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  Window* w = Find(hwnd);
  // 0 is also a valid position, so callers cannot tell a missing window from it.
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  return w->bars[bar].pos;
}

// A range of 0 hides the bar and a positive one shows it; the client area
// changes with it and the window gets WM_SIZE.
void SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  Window* w = Find(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return;
  ScrollBar& sb = w->bars[bar];
  sb.min = minPos;
  sb.max = maxPos;
  // The old position is pulled into the new range, keeping the bounds that Parts calculates with.
  sb.pos = maxPos > minPos ? std::clamp(sb.pos, minPos, maxPos) : minPos;
  DWORD bit = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
  bool show = maxPos > minPos;
  // Showing or hiding the bar resizes the client area, so the frame is recalculated even when
  // redraw is false. The style changes first because ClientFromWindowRect reads it.
  if (show != ((w->style & bit) != 0)) {
    w->style = show ? (w->style | bit) : (w->style & ~bit);
    RecalcFrame(hwnd);
  } else if (redraw) {
    PaintFrame(hwnd);
  }
}

// Either pointer may be null; a missing window or another kind of bar gives zeros.
void GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  Window* w = Find(hwnd);
  bool ok = w && (bar == SB_HORZ || bar == SB_VERT);
  if (minPos) *minPos = ok ? w->bars[bar].min : 0;
  if (maxPos) *maxPos = ok ? w->bars[bar].max : 0;
}

// Changes only the style bits, so a hidden bar keeps its range and position.
void ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  Window* w = Find(hwnd);
  if (!w) return;
  DWORD bits = bar == SB_BOTH   ? (WS_VSCROLL | WS_HSCROLL)
               : bar == SB_VERT ? WS_VSCROLL
               : bar == SB_HORZ ? WS_HSCROLL
                                : 0;
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  // Nothing to do when the bars are already as asked or the bar value is unknown, which avoids a
  // needless recalculation.
  if (style == w->style) return;
  w->style = style;
  RecalcFrame(hwnd);
}
