// Window classes: registered per module (instance), then the global classes
// (CS_GLOBALCLASS) and the system's own classes; names compare without case.
#include <cstring>

#include "kernel/modules.h"
#include "runtime/accounting.h"
#include "user/state.h"
#include "win16/little_endian.h"
#include "win16/testing.h"

namespace user {
namespace {

// Keeps one list of window classes, both those that programs register and the system's own, and
// answers lookups by name or atom. Registering appends a shared record with the next atom; windows
// point at that record through their cls, and its windows count blocks removal while it is above
// 0. Searches run through Lookup and FindClass, which decide whose classes an instance sees.
// Program classes are counted as live objects, system classes are not, and each path that removes
// classes keeps to that.
struct Classes {
  std::vector<std::shared_ptr<ClassInfo>> list;
  ATOM nextAtom = 0xC000;
};
Classes g_classes;

bool SameName(const std::string& a, LPCSTR b) { return lstrcmpi(a.c_str(), b) == 0; }

// Classes belong to the module: every instance of a loaded module sees them.
bool OfModule(const ClassInfo& c, HINSTANCE instance) {
  const RESOURCE_MODULE* m = kernel::ModuleResources(instance);
  // Without a module for the instance, the class must have been registered with that very handle.
  return m ? c.module == m : c.instance == instance;
}

// For system classes the instance is ignored, so callers may pass 0. The two kinds are never mixed
// in one search.
std::shared_ptr<ClassInfo> Lookup(HINSTANCE instance, LPCSTR name, bool system) {
  for (auto& c : g_classes.list)
    if (c->system == system && (system || OfModule(*c, instance)) && SameName(c->name, name))
      return c;
  return nullptr;
}

// A class name given as MAKEINTRESOURCE names the class by its atom.
std::string ClassName(LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return name;
  // An atom is only turned into a name here, from any module's class; the caller then searches by
  // that name under its own visibility rules. An unknown atom gives an empty string, which callers
  // treat as not found.
  for (auto& c : g_classes.list)
    if (c->atom == (ATOM)(uintptr_t)name) return c->name;
  return std::string();
}

}  // namespace

std::shared_ptr<ClassInfo> FindClass(HINSTANCE instance, LPCSTR name) {
  if (!name) return nullptr;
  std::string n = ClassName(name);
  if (n.empty()) return nullptr;
  // The module's own class wins over another module's global class, and both win over a system
  // class, so a program can register its own class under a system name.
  if (auto c = Lookup(instance, n.c_str(), false)) return c;
  for (auto& c : g_classes.list)
    if (!c->system && (c->style & CS_GLOBALCLASS) && SameName(c->name, n.c_str())) return c;
  return Lookup(0, n.c_str(), true);
}

void RegisterSystemClass(LPCSTR name, UINT style, WNDPROC proc, int wndExtra, HCURSOR cursor,
                         HBRUSH background) {
  auto c = std::make_shared<ClassInfo>();
  c->name = name;
  c->style = style;
  c->proc = proc;
  c->wndExtra = wndExtra;
  c->cursor = cursor;
  c->background = background;
  c->system = true;
  c->atom = g_classes.nextAtom++;
  g_classes.list.push_back(c);
}

void ReleaseClassesOf(const RESOURCE_MODULE* module) {
  std::erase_if(g_classes.list, [&](const std::shared_ptr<ClassInfo>& c) {
    // The test for a null module matters because classes registered without a module also hold
    // null and would otherwise match. The predicate runs once for each class, so counting inside
    // it is exact.
    if (c->system || !module || c->module != module || c->windows > 0) return false;
    runtime::CountDestroyed(runtime::ObjectKind::Class);
    return true;
  });
}

void FinishClasses() {
  for (auto& c : g_classes.list)
    if (!c->system) runtime::CountDestroyed(runtime::ObjectKind::Class);
  // A fresh Classes also sets the atoms back to 0xC000, so the next run numbers its classes from
  // the same start.
  g_classes = Classes{};
}

}  // namespace user

using namespace user;

ATOM RegisterClass(const WNDCLASS* wc) {
  if (testing_controls::ShouldFail(testing_controls::Fault::RegisterClass)) return 0;
  // The name must be text: IS_INTRESOURCE is tested before the first character is read, since an
  // atom is not a readable address. Negative extra sizes are refused before they can turn into
  // huge unsigned ones.
  if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || !*wc->lpszClassName ||
      !wc->lpfnWndProc || wc->cbClsExtra < 0 || wc->cbWndExtra < 0)
    return 0;
  // Only the module's own classes count as duplicates; the same name in another module or among
  // the system's classes is allowed.
  if (Lookup(wc->hInstance, wc->lpszClassName, false)) return 0;
  auto c = std::make_shared<ClassInfo>();
  c->name = wc->lpszClassName;
  c->instance = wc->hInstance;
  c->module = kernel::ModuleResources(wc->hInstance);
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->wndExtra = wc->cbWndExtra;
  c->icon = wc->hIcon;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  c->hasMenuName = wc->lpszMenuName != nullptr;
  if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) c->menuName = wc->lpszMenuName;
  c->extra.assign(wc->cbClsExtra, 0);
  c->atom = g_classes.nextAtom++;
  g_classes.list.push_back(c);
  runtime::CountCreated(runtime::ObjectKind::Class);
  return c->atom;
}

// A class that still has windows stays registered.
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
  if (!className) return FALSE;
  std::string n = ClassName(className);
  // Searching with system false keeps the system's classes from being unregistered.
  auto c = n.empty() ? nullptr : Lookup(instance, n.c_str(), false);
  if (!c || c->windows > 0) return FALSE;
  auto& l = g_classes.list;
  for (auto it = l.begin(); it != l.end(); ++it)
    if (*it == c) {
      l.erase(it);
      break;
    }
  runtime::CountDestroyed(runtime::ObjectKind::Class);
  return TRUE;
}

BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* out) {
  auto c = FindClass(instance, className);
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->cbClsExtra = (int)c->extra.size();
  out->cbWndExtra = c->wndExtra;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  // The two name pointers lead into the class record itself, so they hold only as long as that
  // record lives.
  out->lpszMenuName = c->hasMenuName ? c->menuName.c_str() : nullptr;
  out->lpszClassName = c->name.c_str();
  return TRUE;
}

int GetClassName(HWND hwnd, LPSTR buffer, int size) {
  Window* w = Find(hwnd);
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  if (!w) return 0;
  // One byte is kept for the terminator: "Button" with size 5 copies 4 bytes, "Butt", and returns
  // 4.
  size_t n = std::min(w->cls->name.size(), (size_t)size - 1);
  std::memcpy(buffer, w->cls->name.data(), n);
  buffer[n] = 0;
  return (int)n;
}

WORD GetClassWord(HWND hwnd, int index) {
  Window* w = Find(hwnd);
  if (!w) return 0;
  ClassInfo& c = *w->cls;
  switch (index) {
    case GCW_HBRBACKGROUND:
      return c.background;
    case GCW_HCURSOR:
      return c.cursor;
    case GCW_HICON:
      return c.icon;
    case GCW_STYLE:
      return c.style;
  }
  // Other indexes are byte offsets into the class's extra bytes, and the whole word must fit: with
  // 4 extra bytes, index 2 is read and index 3 gives 0.
  if (index < 0 || (size_t)index + 2 > c.extra.size()) return 0;
  return le::Get16(c.extra, index);
}
