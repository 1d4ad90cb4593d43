// Menus: each window's copy of the system menu, items appended to it, and a
// simple popup that shows it when the system-menu box is clicked. Choosing
// an item sends WM_SYSCOMMAND with its id to the window.
#include <algorithm>
#include <cstring>

#include "runtime/accounting.h"
#include "user/frame_metrics.h"
#include "user/state.h"

namespace user {
namespace {

constexpr char kPopupClass[] = "#32768";
constexpr int kItemHeight = 18;
constexpr int kSeparatorHeight = 9;

struct Item {
  UINT flags;
  UINT id;
  // Text is kept as given, with its & marks and any tab before a shortcut; PaintPopup strips them
  // only when drawing.
  std::string text;
};

struct Menu {
  std::vector<Item> items;
};

// A popup of 0 means no menu is open. ClosePopup resets only that field, so popupOwner, popupMenu
// and selected keep old values until OpenSystemMenu sets them again.
struct Menus {
  std::map<HMENU, Menu> table;
  HMENU next = 0x2000;
  HWND popup = 0;
  HWND popupOwner = 0;
  HMENU popupMenu = 0;
  int selected = -1;  // the highlighted item
};
Menus g_menus;

// Handles count up from 0x2000. The loop passes over 0, which means "no menu" everywhere here, and
// any handle still in the table.
HMENU NewMenu() {
  while (g_menus.table.count(g_menus.next) || g_menus.next == 0) g_menus.next++;
  HMENU h = g_menus.next++;
  g_menus.table[h] = Menu{};
  runtime::CountCreated(runtime::ObjectKind::Menu);
  return h;
}

void FreeMenu(HMENU h) {
  // The erase count keeps the accounting balanced: a handle that is not in the table is not
  // counted as destroyed.
  if (g_menus.table.erase(h)) runtime::CountDestroyed(runtime::ObjectKind::Menu);
}

Menu* FindMenu(HMENU h) {
  auto it = g_menus.table.find(h);
  return it == g_menus.table.end() ? nullptr : &it->second;
}

// The result points into the items vector, so it holds only until that menu gains an item or is
// freed. A lookup by id passes over separators, whose stored id is 0.
Item* FindItem(HMENU menu, UINT item, UINT flags) {
  Menu* m = FindMenu(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
  for (Item& i : m->items)
    if (!(i.flags & MF_SEPARATOR) && i.id == item) return &i;
  return nullptr;
}

// The items of a popup, top to bottom, in client coordinates.
std::vector<RECT> ItemRects(const Menu& m, int width) {
  std::vector<RECT> out;
  int y = 0;
  for (const Item& i : m.items) {
    int h = (i.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    out.push_back(RECT{0, y, width, y + h});
    y += h;
  }
  return out;
}

void ClosePopup() {
  HWND popup = g_menus.popup;
  // Cleared before the window is destroyed, so anything that runs during the destruction already
  // finds no popup open and cannot destroy it twice.
  g_menus.popup = 0;
  if (popup) DestroyWindow(popup);
}

bool Selectable(const Item& i) { return !(i.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

// The selectable item under a client point of the popup, or -1.
int ItemAt(HWND popup, POINT p) {
  Menu* m = FindMenu(g_menus.popupMenu);
  if (!m) return -1;
  RECT cr;
  GetClientRect(popup, &cr);
  std::vector<RECT> rects = ItemRects(*m, cr.right);
  for (size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], p) && Selectable(m->items[i])) return (int)i;
  return -1;
}

void Select(int index) {
  // Mouse moves within one item stop here and cause no repaint. An index of -1 takes the highlight
  // away.
  if (index == g_menus.selected) return;
  g_menus.selected = index;
  InvalidateRect(g_menus.popup, nullptr, FALSE);
  UpdateWindow(g_menus.popup);
}

// Closes the popup; a chosen item sends its command to the window.
void Choose(int index) {
  Menu* m = FindMenu(g_menus.popupMenu);
  // The id and owner are copied out first, because closing the popup and the owner's handling of
  // the command may change this state. An index of -1 leaves the id 0, which closes the popup
  // without sending a command.
  UINT id = m && index >= 0 && (size_t)index < m->items.size() ? m->items[index].id : 0;
  HWND owner = g_menus.popupOwner;
  ClosePopup();
  if (id && IsWindow(owner)) SendMessage(owner, WM_SYSCOMMAND, id, 0);
}

void PaintPopup(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  Menu* m = FindMenu(g_menus.popupMenu);
  RECT cr;
  GetClientRect(hwnd, &cr);
  FillSolid(dc, cr, GetSysColor(COLOR_MENU));
  if (m) {
    std::vector<RECT> rects = ItemRects(*m, cr.right);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
    for (size_t i = 0; i < rects.size(); ++i) {
      const Item& it = m->items[i];
      if (it.flags & MF_SEPARATOR) {
        int y = (rects[i].top + rects[i].bottom) / 2;
        FillSolid(dc, RECT{0, y, cr.right, y + 1}, GetSysColor(COLOR_MENUTEXT));
        continue;
      }
      std::string text;
      // Only the part before the tab is drawn, without its & marks: "&Close\tAlt+F4" shows as
      // "Close".
      for (char c : it.text.substr(0, it.text.find('\t')))
        if (c != '&') text += c;
      bool lit = (int)i == g_menus.selected;
      if (lit) FillSolid(dc, rects[i], GetSysColor(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
      TextOut(dc, 12, rects[i].top + 1, text.c_str(), (int)text.size());
    }
  }
  EndPaint(hwnd, &ps);
}

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintPopup(hwnd);
      return 0;
    case WM_NCHITTEST:
      // The border counts as client area too, so the mouse messages below arrive for the whole
      // popup.
      return HTCLIENT;
    case WM_MOUSEACTIVATE:
      // A click in the popup leaves the activation with the window that had it.
      return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
      // The casts keep the sign: a point one pixel left of the client area is -1, not 65535, and
      // so hits no item.
      Select(ItemAt(hwnd, POINT{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)}));
      return 0;
    case WM_LBUTTONUP:
      Choose(ItemAt(hwnd, POINT{(int16_t)LOWORD(lParam), (int16_t)HIWORD(lParam)}));
      return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void AddStandardItems(HMENU menu, const Window* w) {
  bool sizable = (w->style & WS_THICKFRAME) != 0;
  if (sizable || (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)))
    AppendMenu(menu, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(menu, MF_STRING, SC_MOVE, "&Move");
  if (sizable) AppendMenu(menu, MF_STRING, SC_SIZE, "&Size");
  if (w->style & WS_MINIMIZEBOX) AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  if (w->style & WS_MAXIMIZEBOX) AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  // Only unowned-style top-level windows, those directly under the desktop without WS_POPUP, get
  // the task list entry.
  if (w->parent == DesktopHandle() && !(w->style & WS_POPUP)) {
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, SC_TASKLIST, "S&witch To...\tCtrl+Esc");
  }
}

}  // namespace

void DestroyMenuOf(Window* w) {
  // The popup goes first, since it looks its items up through the menu handle freed next.
  if (w->hwnd == g_menus.popupOwner && g_menus.popup) ClosePopup();
  if (w->sysMenu) FreeMenu(w->sysMenu);
  w->sysMenu = 0;
}

// A press outside the popup closes it and then goes on as any press does.
void CloseMenuOutside(POINT screen) {
  Window* p = Find(g_menus.popup);
  if (!p) return;
  RECT r = ScreenWindowRect(p);
  if (!PtInRect(&r, screen)) ClosePopup();
}

// While the popup is open it takes the keyboard; Escape closes it.
bool MenuTakesKey(int virtualKey, bool down) {
  if (!g_menus.popup) return false;
  Menu* m = FindMenu(g_menus.popupMenu);
  // Key releases are swallowed as well, so the window beneath never sees half of a key press.
  if (!down || !m) return true;
  int n = (int)m->items.size();
  switch (virtualKey) {
    case VK_ESCAPE:
      ClosePopup();
      break;
    case VK_RETURN:
      if (g_menus.selected >= 0) Choose(g_menus.selected);
      break;
    case VK_UP:
    case VK_DOWN: {
      // Going up adds n - 1, which modulo n is one step back without a negative remainder. With
      // the full nine items, Up from Close (6) gives 14 % 9 = 5, a separator, and then 4,
      // Maximize. With nothing selected, Down starts at 8 so that its first step lands on 0, and
      // Up starts at 0 and lands on 8.
      int step = virtualKey == VK_DOWN ? 1 : n - 1;
      int at = g_menus.selected < 0 ? (virtualKey == VK_DOWN ? n - 1 : 0) : g_menus.selected;
      for (int k = 0; k < n; ++k) {
        at = (at + step) % n;
        if (Selectable(m->items[at])) break;
      }
      Select(at);
      break;
    }
  }
  return true;
}

void OpenSystemMenu(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || !(w->style & WS_SYSMENU) || g_menus.popup) return;
  HMENU menu = GetSystemMenu(hwnd, FALSE);
  Menu* m = FindMenu(menu);
  if (!m) return;
  if (!FindClass(0, kPopupClass)) RegisterSystemClass(kPopupClass, CS_SAVEBITS, PopupProc, 0, 0, 0);
  int width = 0, height = 0;
  for (const Item& i : m->items) {
    // The 24 pixels leave 12 on each side of the text, matching the 12 at which PaintPopup starts
    // drawing.
    width = std::max(width, TextWidth(i.text) + 24);
    height += (i.flags & MF_SEPARATOR) ? kSeparatorHeight : kItemHeight;
  }
  RECT wr = ScreenWindowRect(w);
  int f = (w->style & WS_THICKFRAME) ? frame::kThick : frame::kBorder;
  g_menus.popupOwner = hwnd;
  g_menus.popupMenu = menu;
  g_menus.selected = -1;
  // The popup sits just under the caption at the inner edge of the frame: a thick-framed window at
  // (100, 50) gets it at (104, 73). The extra 2 in each size is the one-pixel border on both
  // sides.
  g_menus.popup = CreateWindowInternal(0, kPopupClass, "", WS_POPUP | WS_BORDER, wr.left + f,
                                       wr.top + f + frame::kCaption, width + 2, height + 2, hwnd, 0,
                                       0, nullptr);
  // On failure popup stays 0, so keys are not captured and a later click can try again.
  if (!g_menus.popup) return;
  ShowWindow(g_menus.popup, SW_SHOWNA);
  UpdateWindow(g_menus.popup);
}

void FinishMenus() {
  for (size_t i = 0; i < g_menus.table.size(); ++i)
    runtime::CountDestroyed(runtime::ObjectKind::Menu);
  g_menus = Menus{};
}

}  // namespace user

using namespace user;

// The menu is built on first request and kept in the window. Reverting frees it and returns 0; the
// next plain call builds the standard items afresh.
HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  if (revert) {
    if (w->sysMenu) FreeMenu(w->sysMenu);
    w->sysMenu = 0;
    return 0;
  }
  if (!w->sysMenu) {
    w->sysMenu = NewMenu();
    AddStandardItems(w->sysMenu, w);
  }
  return w->sysMenu;
}

BOOL AppendMenu(HMENU menu, UINT flags, UINT id, LPCSTR text) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  std::string t = (!(flags & MF_SEPARATOR) && text) ? text : "";
  // A separator loses its id and text, so choosing by id can never reach it.
  m->items.push_back(Item{flags, (flags & MF_SEPARATOR) ? (UINT)0 : id, t});
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  Menu* m = FindMenu(menu);
  return m ? (int)m->items.size() : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = FindMenu(menu);
  if (!m || position < 0 || (size_t)position >= m->items.size()) return (UINT)-1;
  const Item& i = m->items[position];
  return (i.flags & MF_POPUP) ? (UINT)-1 : i.id;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags) {
  if (buffer && size > 0) buffer[0] = 0;
  Item* i = FindItem(menu, item, flags);
  if (!i || !buffer || size <= 0) return 0;
  // One byte is kept for the terminator: with size 5, "&Close" is cut to "&Clo" and the result is
  // 4.
  size_t n = std::min(i->text.size(), (size_t)size - 1);
  std::memcpy(buffer, i->text.data(), n);
  buffer[n] = 0;
  return (int)n;
}
