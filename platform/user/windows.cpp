// The window table and tree: creation, destruction, geometry, relations,
// texts and window words.
#include <algorithm>
#include <cstring>

#include "runtime/accounting.h"
#include "user/frame_metrics.h"
#include "user/state.h"
#include "win16/little_endian.h"
#include "win16/run.h"
#include "win16/testing.h"

namespace user {
namespace {

// Windows live in a table indexed by handle and form a tree through parent handles and child lists
// in z-order, with the desktop as root. Creation enters a window in both before its first message;
// destruction sends its last messages while the window can still be found, then frees the slot.
// Most later changes of place, order and visibility pass through SetWindowPos. A sent message may
// run code that destroys the window at hand, so a Window pointer has to be looked up again after a
// send. A change of tree, place or style must raise the generation, or cached visible regions go
// stale.
constexpr HWND kFirstHandle = 0x0A00;

struct Table {
  // By handle - kFirstHandle; grows with the handles used.
  std::vector<std::unique_ptr<Window>> windows;
  // The handle to try next; once the numbers have gone round it may still belong to a live window.
  HWND next = kFirstHandle;
  // 0 until StartWindows and again after FinishWindows; Find then answers null for it.
  HWND desktop = 0;
  // Counts creations with a default x, popups included, and so drives the cascade.
  int defaultPlacements = 0;
  int screenWidth = 0;
  int screenHeight = 0;
};
Table g_table;
uint64_t g_generation = 1;  // never reset: a new window's cache (0) is never current

// Handles go round the 16-bit range before one is used again; 0xFFFF is never
// handed out, since messages sent to it go to every top-level window.
HWND NewHandle() {
  for (;;) {
    HWND h = g_table.next;
    // The counter moves on even when the handle is taken, so a freed handle is not reused at once:
    // a stale copy finds no window until the numbers have gone round.
    g_table.next = g_table.next == 0xFFFE ? kFirstHandle : g_table.next + 1;
    if (!Find(h)) return h;
  }
}

// The slot of a handle; beyond the table for the handles below the first.
size_t SlotOf(HWND hwnd) { return static_cast<size_t>(hwnd - kFirstHandle); }

// The table takes ownership. Growing the vector moves the owning pointers and not the windows, so
// a Window pointer taken before the call stays good.
void Keep(std::unique_ptr<Window> w) {
  size_t slot = SlotOf(w->hwnd);
  if (slot >= g_table.windows.size()) g_table.windows.resize(slot + 1);
  g_table.windows[slot] = std::move(w);
}

LRESULT DesktopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // For this message wParam is the DC. Filling its clip box covers just the part being erased, and
  // the result 1 says that the background is done.
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClipBox((HDC)wParam, &r);
    FillSolid((HDC)wParam, r, GetSysColor(COLOR_BACKGROUND));
    return 1;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Takes the window out of its parent's child list but leaves w->parent as it was; the caller then
// links it elsewhere or frees it.
void Unlink(Window* w) {
  if (Window* p = Find(w->parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), w->hwnd), c.end());
  }
  WindowsChanged();
}

// The parent must exist and the window must not be in another child list. Lists run from the top
// of the z-order down, so the front is the top.
void Link(Window* w, HWND parent, bool atTop) {
  w->parent = parent;
  Window* p = Find(parent);
  if (atTop)
    p->children.insert(p->children.begin(), w->hwnd);
  else
    p->children.push_back(w->hwnd);
  WindowsChanged();
}

// The client area as the window's WM_NCCALCSIZE makes it, never inverted.
RECT ClientFromWindowRectSent(HWND hwnd, const RECT& rect) {
  RECT r = rect;
  // The procedure edits r in place through lParam. If the window does not exist, nothing is sent
  // and the rectangle comes back with only the clamping below.
  SendMessage(hwnd, WM_NCCALCSIZE, FALSE, (LPARAM)&r);
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void FreeWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return;
  Unlink(w);
  ClearFrameDirty(w);
  DestroyMenuOf(w);
  // The count tells when a class has no live windows left and may be unregistered with its module.
  w->cls->windows--;
  g_table.windows[SlotOf(hwnd)].reset();
  WindowsChanged();
  runtime::CountDestroyed(runtime::ObjectKind::Window);
}

// WM_DESTROY goes from parent to child and WM_NCDESTROY from child to parent. For P with a child C
// the order is: WM_DESTROY to P, WM_DESTROY to C, WM_NCDESTROY to C, C freed, WM_NCDESTROY to P, P
// freed.
void DestroyTree(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || w->destroying) return;
  // Set before the first message, so a procedure that calls DestroyWindow on this window while
  // handling WM_DESTROY does not start a second destruction.
  w->destroying = true;
  SendMessage(hwnd, WM_DESTROY, 0, 0);
  w = Find(hwnd);
  if (!w) return;
  // A copy, because freeing a child erases it from w->children. The check below skips children
  // that an earlier message has already destroyed or given another parent.
  std::vector<HWND> children = w->children;
  for (HWND c : children)
    if (Find(c) && Find(c)->parent == hwnd) DestroyTree(c);
  KillTimersOf(hwnd);
  RemoveMessagesOf(hwnd);
  SendMessage(hwnd, WM_NCDESTROY, 0, 0);
  FreeWindow(hwnd);
}

}  // namespace

void WindowsChanged() { ++g_generation; }
uint64_t WindowsGeneration() { return g_generation; }

Window* Find(HWND hwnd) {
  // Handle 0 and others below the first wrap to a huge slot and so give null, as freed slots do.
  // Walks up the tree rely on this: the desktop's parent is 0, which ends them.
  size_t slot = SlotOf(hwnd);
  return slot < g_table.windows.size() ? g_table.windows[slot].get() : nullptr;
}

Window* Desktop() { return Find(g_table.desktop); }
HWND DesktopHandle() { return g_table.desktop; }

bool IsDescendant(HWND ancestor, HWND hwnd) {
  for (Window* w = Find(hwnd); w; w = Find(w->parent))
    if (w->hwnd == ancestor) return true;
  return false;
}

bool ReallyVisible(const Window* w) {
  // The desktop's own bit is tested too. A null w gives true, so callers must have checked the
  // window.
  for (; w; w = Find(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

HWND TopLevelOf(HWND hwnd) {
  Window* w = Find(hwnd);
  while (w && w->parent && w->parent != g_table.desktop) w = Find(w->parent);
  // The desktop itself has parent 0 and gives 0, as does an unknown handle.
  return w && w->parent ? w->hwnd : 0;
}

std::vector<HWND> AllWindows(HWND root) {
  std::vector<HWND> out;
  std::vector<HWND> stack{root ? root : g_table.desktop};
  while (!stack.empty()) {
    HWND h = stack.back();
    stack.pop_back();
    Window* w = Find(h);
    if (!w) continue;
    out.push_back(h);
    // Pushed in reverse so that the topmost child is popped first. With children A and B, and A1
    // inside A, the result is root, A, A1, B.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
  }
  return out;
}

POINT ClientOrigin(const Window* w) {
  POINT p{0, 0};
  // Each client rectangle is relative to the parent's client area, so the offsets add up: a child
  // at client left 10 in a window at client left 4 starts at screen x 14. A null w gives (0, 0),
  // which WindowOrigin uses for the desktop.
  for (; w; w = Find(w->parent)) p.x += w->client.left, p.y += w->client.top;
  return p;
}

POINT WindowOrigin(const Window* w) {
  // The window rectangle lies in the parent's client coordinates, so the sum starts at the parent
  // and leaves out the window's own client offset.
  POINT p = ClientOrigin(Find(w->parent));
  return POINT{p.x + w->rect.left, p.y + w->rect.top};
}

RECT ScreenWindowRect(const Window* w) {
  POINT o = WindowOrigin(w);
  return RECT{o.x, o.y, o.x + w->rect.right - w->rect.left, o.y + w->rect.bottom - w->rect.top};
}

RECT ScreenClientRect(const Window* w) {
  POINT o = ClientOrigin(w);
  return RECT{o.x, o.y, o.x + w->client.right - w->client.left,
              o.y + w->client.bottom - w->client.top};
}

void StartWindows(int screenWidth, int screenHeight) {
  g_table = Table{};
  g_table.screenWidth = screenWidth;
  g_table.screenHeight = screenHeight;
  // The class must be registered before FindClass below can return it.
  RegisterSystemClass("#32769", 0, DesktopProc, 0, 0, 0);
  auto desktop = std::make_unique<Window>();
  // The table is fresh, so the desktop gets 0x0A00. It is built by hand: no creation messages are
  // sent and it is not counted as a created window, which is why FinishWindows leaves it out of
  // its count.
  desktop->hwnd = NewHandle();
  desktop->cls = FindClass(0, "#32769");
  desktop->cls->windows++;
  desktop->proc = desktop->cls->proc;
  desktop->style = WS_VISIBLE | WS_CLIPCHILDREN;
  desktop->rect = desktop->client = RECT{0, 0, screenWidth, screenHeight};
  g_table.desktop = desktop->hwnd;
  Keep(std::move(desktop));
  WindowsChanged();
}

void ResizeDesktop(int screenWidth, int screenHeight) {
  g_table.screenWidth = screenWidth;
  g_table.screenHeight = screenHeight;
  Window* desktop = Desktop();
  // No message is sent and nothing is redrawn here; user::ResizeScreen updates the DCs and
  // invalidates afterwards.
  desktop->rect = desktop->client = RECT{0, 0, screenWidth, screenHeight};
  WindowsChanged();
}

// What is left is freed without messages: the program may be gone already.
void FinishWindows() {
  for (auto& w : g_table.windows)
    if (w && w->hwnd != g_table.desktop) runtime::CountDestroyed(runtime::ObjectKind::Window);
  g_table = Table{};
}

HWND CreateWindowInternal(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                          int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                          void* param) {
  std::shared_ptr<ClassInfo> cls = FindClass(instance, className);
  if (!cls) return 0;
  bool child = (style & WS_CHILD) != 0;
  // A child needs a living parent; parent 0 fails here too. A top-level window may have none, but
  // a handle that names no window is refused.
  if (child && !Find(parent)) return 0;
  if (!child && parent && !Find(parent)) return 0;
  // A window that is neither child nor popup is overlapped, and gets a caption whether or not it
  // asked for one.
  if (!child && !(style & WS_POPUP)) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  if (!child) {
    // Default placement for overlapped windows: cascaded, three quarters of the screen.
    if (x == CW_USEDEFAULT) {
      // The steps run 0, 24, 48 up to 168, then start again at 0 with the ninth window. A default
      // x makes the given y irrelevant, just as a default width does the height.
      int step = (g_table.defaultPlacements++ % 8) * 24;
      x = (style & WS_POPUP) ? 0 : step;
      y = (style & WS_POPUP) ? 0 : step;
    }
    if (width == CW_USEDEFAULT) {
      // On a 640 by 480 screen this gives 480 by 360.
      width = (style & WS_POPUP) ? 0 : g_table.screenWidth * 3 / 4;
      height = (style & WS_POPUP) ? 0 : g_table.screenHeight * 3 / 4;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  w->hwnd = NewHandle();
  w->cls = cls;
  // The window starts hidden even when WS_VISIBLE was asked for. ShowWindow at the end sets the
  // bit, so that WM_SHOWWINDOW, painting and activation take their normal path once creation has
  // succeeded.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->proc = cls->proc;
  w->instance = instance;
  // The class's extra bytes start as zeros; a negative count is taken as none.
  w->extra.assign(cls->wndExtra > 0 ? cls->wndExtra : 0, 0);
  if (child)
    w->id = (WORD)menuOrId;
  else
    w->owner = parent ? TopLevelOf(parent) : 0;
  // menuOrId is the control id of a child; for other windows it is only passed on in the
  // CREATESTRUCT. The owner is the top-level window above the given parent, so naming a control as
  // parent makes its main window the owner.
  w->rect = RECT{x, y, x + width, y + height};
  if (style & WS_HSCROLL) w->bars[SB_HORZ].max = 100;
  if (style & WS_VSCROLL) w->bars[SB_VERT].max = 100;
  HWND hwnd = w->hwnd;
  cls->windows++;
  Keep(std::move(owned));
  runtime::CountCreated(runtime::ObjectKind::Window);
  // Top-level windows enter at the top of the z-order and children at the bottom, so children
  // created earlier lie above later ones.
  Link(w, child ? parent : g_table.desktop, !child);
  // A first client area worked out without a message, so that it is already set when WM_NCCREATE
  // arrives. The procedure gets its say through WM_NCCALCSIZE further down.
  w->client = ClientFromWindowRect(w, w->rect);
  WindowsChanged();

  // Holds the values after the defaults were filled in. The style still has WS_VISIBLE if it was
  // asked for, unlike w->style at this point.
  CREATESTRUCT cs{param,  instance,  child ? (HMENU)0 : menuOrId,
                  parent, height,    width,
                  y,      x,         (LONG)style,
                  title,  className, exStyle};
  // A zero answer refuses the window. It is in the table and tree by now, so it has to go through
  // DestroyTree, which also sends it WM_DESTROY and WM_NCDESTROY.
  if (!SendMessage(hwnd, WM_NCCREATE, 0, (LPARAM)&cs)) {
    DestroyTree(hwnd);
    return 0;
  }
  if (!Find(hwnd)) return 0;
  Find(hwnd)->client = ClientFromWindowRectSent(hwnd, Find(hwnd)->rect);
  WindowsChanged();
  // Only -1 refuses here; other answers, 0 included, let the creation go on.
  if (SendMessage(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
    DestroyTree(hwnd);
    return 0;
  }
  w = Find(hwnd);
  if (!w) return 0;
  SendMessage(hwnd, WM_SIZE, SIZE_RESTORED,
              MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  w = Find(hwnd);
  if (!w) return 0;
  SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
  if ((style & WS_VISIBLE) && Find(hwnd)) ShowWindow(hwnd, SW_SHOW);
  // Showing may have destroyed the window as well, and the caller must not get a dead handle.
  return Find(hwnd) ? hwnd : 0;
}

namespace {

// Gives a window a new rectangle, has its client area recalculated, repaints and then reports.
// WM_MOVE and WM_SIZE depend on the client area: one that keeps its place and size causes neither,
// even if the outer rectangle changed.
void SetWindowGeometry(HWND hwnd, const RECT& rect, bool repaint) {
  Window* w = Find(hwnd);
  if (!w) return;
  bool shown = ReallyVisible(w);
  gdi::Region before;
  // Must be taken before the rectangle changes, since it is the screen area that the window may
  // uncover.
  if (shown && repaint) before = ShownArea(w);
  RECT oldClient = w->client;
  w->rect = rect;
  if (w->rect.right < w->rect.left) w->rect.right = w->rect.left;
  if (w->rect.bottom < w->rect.top) w->rect.bottom = w->rect.top;
  WindowsChanged();
  w->client = ClientFromWindowRectSent(hwnd, w->rect);
  // Raised a second time because regions computed during WM_NCCALCSIZE were cached with the old
  // client area.
  WindowsChanged();
  w = Find(hwnd);
  if (!w) return;
  UpdateDCGeometry();
  int cx = w->client.right - w->client.left, cy = w->client.bottom - w->client.top;
  bool sized = cx != oldClient.right - oldClient.left || cy != oldClient.bottom - oldClient.top;
  bool moved = w->client.left != oldClient.left || w->client.top != oldClient.top;
  if (shown && repaint) {
    RepaintScreenArea(before);
    MarkFrameDirty(w);
    // Either redraw style makes a change of width or height invalidate the whole window and its
    // visible children. Without them, what the window shows at its new place is invalidated by
    // screen area.
    if (sized && (w->cls->style & (CS_HREDRAW | CS_VREDRAW)))
      RepaintWindowTree(w);
    else
      RepaintScreenArea(ShownArea(w));
    SendNcPaints();
    if (!(w = Find(hwnd))) return;
  }
  if (moved) SendMessage(hwnd, WM_MOVE, 0, MAKELPARAM(w->client.left, w->client.top));
  // cx and cy were saved earlier because the WM_MOVE procedure may have destroyed the window,
  // leaving w unusable.
  if (sized && Find(hwnd)) SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cx, cy));
}

}  // namespace

void RecalcFrame(HWND hwnd) {
  Window* w = Find(hwnd);
  // The rectangle stays the same; the gain is the new WM_NCCALCSIZE. If a scroll bar takes room
  // from the client area, WM_SIZE follows.
  if (w) SetWindowGeometry(hwnd, w->rect, true);
}

}  // namespace user

using namespace user;

HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menuOrId, HINSTANCE instance, void* param) {
  return CreateWindowEx(0, className, title, style, x, y, width, height, parent, menuOrId, instance,
                        param);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                    void* param) {
  if (testing_controls::ShouldFail(testing_controls::Fault::CreateWindow)) return 0;
  return CreateWindowInternal(exStyle, className, title, style, x, y, width, height, parent,
                              menuOrId, instance, param);
}

BOOL DestroyWindow(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || hwnd == DesktopHandle()) return FALSE;
  // The destruction is already under way further up the call stack and will finish there.
  if (w->destroying) return TRUE;
  // Owned windows go first, then the window is hidden and its tree destroyed.
  for (HWND h : AllWindows()) {
    // The handles are a snapshot, so each is looked up again: destroying one owned window may have
    // removed others. The recursion also takes the windows owned by owned windows.
    Window* o = Find(h);
    if (o && o->owner == hwnd && o->parent == DesktopHandle()) DestroyWindow(h);
  }
  if (!Find(hwnd)) return TRUE;
  if (Find(hwnd)->style & WS_VISIBLE)
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Hiding drops focus, capture and activation only for a window that was visible; this also
  // covers one that was hidden already.
  ForgetWindowInput(hwnd);
  DestroyTree(hwnd);
  UpdateDCGeometry();
  return TRUE;
}

// The desktop does not count, so PostMessage and SetTimer, which ask here, refuse its handle.
BOOL IsWindow(HWND hwnd) { return hwnd != DesktopHandle() && Find(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Find(hwnd);
  return w && ReallyVisible(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Find(hwnd);
  // Looks at the window's own bit alone; a disabled parent does not make it disabled.
  return w && !(w->style & WS_DISABLED);
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  // No change, no WM_ENABLE: with enable 1 on an enabled window, wasDisabled is 0 and both sides
  // are 1.
  if (enable == !wasDisabled) return wasDisabled;
  if (enable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  if (!enable) ForgetWindowInput(hwnd);
  SendMessage(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  // The last test leaves out top-level windows. They descend from the desktop in the tree but are
  // not its children here, while a control inside one of them is.
  return parent != hwnd && Find(parent) && Find(hwnd) && IsDescendant(parent, hwnd) &&
         TopLevelOf(hwnd) != hwnd;
}

BOOL ShowWindow(HWND hwnd, int command) {
  Window* w = Find(hwnd);
  if (!w) return FALSE;
  BOOL was = (w->style & WS_VISIBLE) != 0;
  bool show = command != SW_HIDE;
  bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE &&
                  command != SW_SHOWMINNOACTIVE && command != SW_HIDE;
  // Sent only when the visibility changes, and before it does, so the procedure still sees the old
  // state.
  if (show != (bool)was) SendMessage(hwnd, WM_SHOWWINDOW, show, 0);
  if (!(w = Find(hwnd))) return was;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  // A show that does not activate also keeps the z-order, and a child is neither raised nor
  // activated by being shown.
  if (!activate || (w->style & WS_CHILD)) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
  return was;
}

// Works in a fixed order: hiding, which returns at once and ignores the other requests, then
// z-order, place and size, showing, activation. A window that is moved and shown in one call is
// therefore placed while hidden and drawn once, at its new place.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = Find(hwnd);
  if (!w || hwnd == DesktopHandle()) return FALSE;
  bool repaint = !(flags & SWP_NOREDRAW);
  if (flags & SWP_HIDEWINDOW) {
    if (!(w->style & WS_VISIBLE)) return TRUE;
    // Taken while the window is still visible; afterwards the area it uncovers could no longer be
    // worked out.
    gdi::Region before = ReallyVisible(w) ? ShownArea(w) : gdi::Region();
    w->style &= ~WS_VISIBLE;
    WindowsChanged();
    // Drops the pending update regions of the window and its children, which are off the screen
    // now.
    ClearUpdate(w);
    UpdateDCGeometry();
    ForgetWindowInput(hwnd);
    if (repaint) RepaintScreenArea(before);
    SendNcPaints();
    return TRUE;
  }
  if (!(flags & SWP_NOZORDER)) {
    Window* p = Find(w->parent);
    auto& c = p->children;
    // Kept for comparison: when the order comes out the same, nothing is updated or repainted.
    std::vector<HWND> order = c;
    gdi::Region before = ShownArea(w);
    c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    // An insertAfter that is unknown or has another parent means the top. With A, B, C and C
    // placed after A, erasing leaves A, B and inserting gives A, C, B.
    if (insertAfter == HWND_BOTTOM)
      c.push_back(hwnd);
    else if (insertAfter == HWND_TOP || !Find(insertAfter) || Find(insertAfter)->parent != p->hwnd)
      c.insert(c.begin(), hwnd);
    else
      c.insert(std::find(c.begin(), c.end(), insertAfter) + 1, hwnd);
    WindowsChanged();
    if (c != order) {
      UpdateDCGeometry();
      // What the window gained and what it gave up are shown anew.
      gdi::Region after = ShownArea(w), changed = after;
      // Builds the areas that are in just one of the two regions. The order matters: changed must
      // lose the old area while before is still whole, or an unchanged window would be repainted
      // entirely.
      changed.Subtract(before);
      before.Subtract(after);
      changed.Add(before);
      if (repaint) {
        RepaintScreenArea(changed);
        SendNcPaints();
      }
    }
  }
  if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
    RECT r = w->rect;
    if (!(flags & SWP_NOMOVE)) OffsetRect(&r, x - r.left, y - r.top);
    // Measured from the corner after the move. Moving (10, 10, 110, 60) to (30, 40) gives (30, 40,
    // 130, 90), and a size of 50 by 20 then makes it (30, 40, 80, 60).
    if (!(flags & SWP_NOSIZE)) r.right = r.left + cx, r.bottom = r.top + cy;
    SetWindowGeometry(hwnd, r, repaint);
    w = Find(hwnd);
    if (!w) return FALSE;
  }
  if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
    w->style |= WS_VISIBLE;
    WindowsChanged();
    UpdateDCGeometry();
    // Inside a hidden parent the window only gets its style bit; it is drawn when the parent is
    // shown.
    if (ReallyVisible(w)) {
      RepaintWindowTree(w);
      SendNcPaints();
    }
  }
  w = Find(hwnd);
  if (w && !(flags & SWP_NOACTIVATE) && !(w->style & WS_CHILD) && (w->style & WS_VISIBLE))
    ActivateWindow(hwnd, WA_ACTIVE);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, 0, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

void BringWindowToTop(HWND hwnd) {
  // Changes the z-order alone: a hidden window stays hidden and the active window stays active.
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// The window keeps its position relative to the new parent's client area.
HWND SetParent(HWND child, HWND newParent) {
  Window* w = Find(child);
  if (!w || child == DesktopHandle()) return 0;
  if (newParent == 0) newParent = DesktopHandle();
  Window* p = Find(newParent);
  // A new parent that is the window itself or lies inside it would close the tree into a ring, and
  // walks up the parents would not end.
  if (!p || IsDescendant(child, newParent)) return 0;
  HWND old = w->parent;
  bool shown = ReallyVisible(w);
  gdi::Region before = shown ? ShownArea(w) : gdi::Region();
  Unlink(w);
  Link(w, newParent, true);
  if (newParent == DesktopHandle() && (w->style & WS_CHILD)) w->owner = 0;
  UpdateDCGeometry();
  RepaintScreenArea(before);
  if (ReallyVisible(w)) RepaintWindowTree(w);
  SendNcPaints();
  // The desktop is reported as 0, so a former top-level window gives the same answer as a refused
  // call.
  return old == DesktopHandle() ? 0 : old;
}

HWND GetParent(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  // Children answer with the parent, other windows with the owner, although in the tree their
  // parent is the desktop.
  if (w->style & WS_CHILD) return w->parent == DesktopHandle() ? 0 : w->parent;
  return w->owner;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  if (relation == GW_OWNER) return (w->style & WS_CHILD) ? 0 : w->owner;
  // The remaining relations are between siblings. The desktop has no parent and gives 0;
  // GW_HWNDNEXT goes down the z-order and GW_HWNDPREV goes up.
  Window* p = Find(w->parent);
  if (!p) return 0;
  auto& c = p->children;
  auto it = std::find(c.begin(), c.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST:
      return c.front();
    case GW_HWNDLAST:
      return c.back();
    case GW_HWNDNEXT:
      return it + 1 == c.end() ? 0 : *(it + 1);
    case GW_HWNDPREV:
      return it == c.begin() ? 0 : *(it - 1);
  }
  return 0;
}

HWND GetDesktopWindow(void) { return DesktopHandle(); }

HWND FindWindow(LPCSTR className, LPCSTR title) {
  Window* d = Desktop();
  if (!d) return 0;
  // Searches top-level windows from the top of the z-order down. A null name or title matches
  // everything; the class name is compared without regard to case, the title exactly.
  for (HWND h : d->children) {
    Window* w = Find(h);
    if (className && lstrcmpi(w->cls->name.c_str(), className) != 0) continue;
    if (title && w->text != title) continue;
    return h;
  }
  return 0;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  Window* p = Find(parent);
  if (!p) return 0;
  RECT cr{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top};
  if (!PtInRect(&cr, clientPoint)) return 0;
  for (HWND h : p->children) {
    Window* c = Find(h);
    // Child rectangles are in the parent's client coordinates, as the point is, so nothing is
    // converted. The topmost visible child wins; children of children are not searched.
    if ((c->style & WS_VISIBLE) && PtInRect(&c->rect, clientPoint)) return h;
  }
  return parent;
}

void GetClientRect(HWND hwnd, RECT* out) {
  Window* w = Find(hwnd);
  *out = w ? RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top}
           : RECT{0, 0, 0, 0};
}

void GetWindowRect(HWND hwnd, RECT* out) {
  Window* w = Find(hwnd);
  *out = w ? ScreenWindowRect(w) : RECT{0, 0, 0, 0};
}

void ClientToScreen(HWND hwnd, POINT* point) {
  Window* w = Find(hwnd);
  if (!w) return;
  POINT o = ClientOrigin(w);
  point->x += o.x, point->y += o.y;
}

void ScreenToClient(HWND hwnd, POINT* point) {
  Window* w = Find(hwnd);
  if (!w) return;
  POINT o = ClientOrigin(w);
  point->x -= o.x, point->y -= o.y;
}

void SetWindowText(HWND hwnd, LPCSTR text) { SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)text); }

int GetWindowText(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Emptied first, because a send to an unknown window returns 0 without touching the buffer.
  buffer[0] = 0;
  return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

int GetWindowTextLength(HWND hwnd) { return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0); }

namespace {
// Extra bytes are read and written only where the whole value lies inside.
bool ExtraRange(Window* w, int index, int bytes) {
  // With 4 extra bytes a word at index 2 fits (2 + 2 = 4) and one at index 3 does not (3 + 2 = 5).
  // The sign is tested before the cast, which would turn a negative index into a huge one.
  return index >= 0 && (size_t)index + bytes <= w->extra.size();
}
}  // namespace

WORD GetWindowWord(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWW_ID:
      return w->id;
    case GWW_HWNDPARENT:
      return GetParent(hwnd);
    case GWW_HINSTANCE:
      return w->instance;
  }
  if (!ExtraRange(w, index, 2)) return 0;
  return le::Get16(w->extra, index);
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  WORD old = GetWindowWord(hwnd, index);
  switch (index) {
    case GWW_ID:
      w->id = value;
      return old;
    case GWW_HWNDPARENT:
      // Sets the owner, and a value that names no window clears it. A child is left alone, since
      // its parent changes through SetParent.
      if (!(w->style & WS_CHILD)) w->owner = Find(value) ? value : 0;
      return old;
    case GWW_HINSTANCE:
      w->instance = value;
      return old;
  }
  if (!ExtraRange(w, index, 2)) return 0;
  le::Put16(w->extra, index, value);
  return old;
}

// Extra bytes hold 32-bit values, except that a dialog's message result at
// DWL_MSGRESULT is read whole.
LONG_PTR GetWindowLong(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return (LONG_PTR)w->proc;
    case GWL_STYLE:
      return (LONG)w->style;
    case GWL_EXSTYLE:
      return (LONG)w->exStyle;
  }
  if (!ExtraRange(w, index, 4)) return 0;
  return (LONG)le::Get32(w->extra, index);
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  LONG_PTR old = GetWindowLong(hwnd, index);
  switch (index) {
    case GWL_WNDPROC:
      // A zero procedure is ignored and answered with 0. Otherwise the old one is returned, so
      // that a subclassing procedure can pass messages on to it with CallWindowProc.
      if (value) w->proc = (WNDPROC)value;
      return value ? old : 0;
    case GWL_STYLE:
      w->style = (DWORD)value;
      // The visibility bit may have changed, so cached regions must be worked out anew. Nothing is
      // repainted and no message is sent.
      WindowsChanged();
      return old;
    case GWL_EXSTYLE:
      w->exStyle = (DWORD)value;
      return old;
  }
  if (!ExtraRange(w, index, 4)) return 0;
  // Stores the low 32 bits of the value; a wider one loses its upper part.
  le::Put32(w->extra, index, (uint32_t)value);
  return old;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  // Goes straight to the procedure: unlike SendMessage it runs no hooks and does not check that
  // the window exists.
  return CallProc(proc, hwnd, message, wParam, lParam);
}

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXSCREEN:
      // The desktop starts at (0, 0), so its right and bottom edges are the screen's width and
      // height. With no desktop the answer is 0.
      return Desktop() ? Desktop()->rect.right : 0;
    case SM_CYSCREEN:
      return Desktop() ? Desktop()->rect.bottom : 0;
    case SM_CXFULLSCREEN:
      return Desktop() ? Desktop()->rect.right : 0;
    case SM_CYFULLSCREEN:
      return Desktop() ? Desktop()->rect.bottom - GetSystemMetrics(SM_CYCAPTION) : 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return frame::kScrollBar;
    case SM_CYCAPTION:
      return frame::kCaption + frame::kBorder;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return frame::kBorder;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
    case SM_CXFRAME:
    case SM_CYFRAME:
      return frame::kThick;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CYMENU:
      return 18;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return frame::kBox;
    case SM_CXMIN:
      return 100;
    case SM_CYMIN:
      return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
      return 4;
    case SM_DBCSENABLED:
      return 1;
  }
  return 0;
}
