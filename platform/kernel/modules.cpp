// Modules and their instances. Each load of a module gives a new instance
// handle; the instances of one module share its resources, and the first
// live instance is the module's handle.
#include "kernel/modules.h"

#include <cstring>
#include <string>
#include <vector>

#include "kernel/dos_paths.h"
#include "kernel/handle_table.h"
#include "kernel/kernel_parts.h"
#include "kernel/cp932_text.h"
#include "win16/kernel.h"
#include "win16/run.h"
#include "win16/testing.h"

namespace kernel {
namespace {

// The module pointer is borrowed and never null, since LoadModule turns null away; the lookups
// below use it unchecked, so the module must outlive its instances.
struct Instance {
  const RESOURCE_MODULE* module;
};

// The range gives 0x0FFF - 0x0010 + 1 = 4080 handles and leaves out 0, which stands for failure.
HandleTable<Instance>& Instances() {
  static HandleTable<Instance> instances(0x0010, 0x0FFF);
  return instances;
}

// Replaced dialog templates, by module.
std::vector<std::pair<const RESOURCE_MODULE*, const RESOURCE_DIALOG*>> g_overrides;

// A resource name as its text: "#n" for MAKEINTRESOURCE(n).
std::string NameText(LPCSTR name) {
  // The integer test must come first: MAKEINTRESOURCE(101) is no address to read text from, and
  // becomes "#101", which also matches a resource named by that text.
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(uintptr_t(name));
  return name;
}

template <typename T>
const T* FindNamed(const T* items, WORD count, LPCSTR name) {
  if (!items || !name) return nullptr;
  std::string wanted = NameText(name);
  for (WORD i = 0; i < count; ++i)
    if (items[i].name && EqualNoCase(items[i].name, wanted)) return &items[i];
  return nullptr;
}

}  // namespace

const RESOURCE_MODULE* ModuleResources(HINSTANCE instance) {
  Instance* i = Instances().Find(instance);
  return i ? i->module : nullptr;
}

const RESOURCE_DIALOG* FindDialogResource(HINSTANCE instance, LPCSTR name) {
  const RESOURCE_MODULE* m = ModuleResources(instance);
  if (!m || !name) return nullptr;
  std::string wanted = NameText(name);
  // Searched from the newest entry back, so the latest replacement of a name wins. Names here are
  // never null, as OverrideDialogResource checks them.
  for (auto it = g_overrides.rbegin(); it != g_overrides.rend(); ++it)
    if (it->first == m && EqualNoCase(it->second->name, wanted)) return it->second;
  return FindNamed(m->dialogs, m->dialogCount, name);
}

const RESOURCE_BLOB* FindBitmapResource(HINSTANCE instance, LPCSTR name) {
  const RESOURCE_MODULE* m = ModuleResources(instance);
  return m ? FindNamed(m->bitmaps, m->bitmapCount, name) : nullptr;
}

const RESOURCE_BLOB* FindIconResource(HINSTANCE instance, LPCSTR name) {
  const RESOURCE_MODULE* m = ModuleResources(instance);
  return m ? FindNamed(m->icons, m->iconCount, name) : nullptr;
}

// Unlike FreeModule, this does not call the release handler.
void ReleaseModules() {
  Instances().Clear();
  g_overrides.clear();
}

}  // namespace kernel

namespace kernel {
namespace {
void (*g_releaseHandler)(const RESOURCE_MODULE*) = nullptr;
}  // namespace

// There is one handler at a time: a second call replaces the first, and null turns the notice off.
void SetModuleReleaseHandler(void (*handler)(const RESOURCE_MODULE* module)) {
  g_releaseHandler = handler;
}

}  // namespace kernel

namespace run {

HINSTANCE LoadModule(const RESOURCE_MODULE* module) {
  if (!module) return 0;
  return kernel::Instances().Add({module});
}

void FreeModule(HINSTANCE instance) {
  // The module must be read before Remove, after which the handle no longer leads to it.
  const RESOURCE_MODULE* m = kernel::ModuleResources(instance);
  if (!kernel::Instances().Remove(instance)) return;
  for (auto& [h, i] : kernel::Instances().Objects())
    if (i.module == m) return;  // another instance still uses the module
  // Dropped with the last instance, so that a later load of the module finds its own dialogs
  // again.
  std::erase_if(kernel::g_overrides, [m](auto& o) { return o.first == m; });
  if (kernel::g_releaseHandler) kernel::g_releaseHandler(m);
}

}  // namespace run

HINSTANCE GetModuleHandle(LPCSTR moduleName) {
  if (!moduleName) return 0;
  std::string wanted = moduleName;
  // A file name names its module by its base name.
  if (size_t slash = wanted.find_last_of("\\:"); slash != std::string::npos)
    wanted.erase(0, slash + 1);
  // The directory has to be gone by now, or a dot in it would cut too early: "C:\A.B\GAME.EXE"
  // becomes "GAME.EXE", then "GAME".
  if (size_t dot = wanted.find('.'); dot != std::string::npos) wanted.erase(dot);
  // The table is ordered by handle, so of several instances the lowest handle is returned.
  for (auto& [h, i] : kernel::Instances().Objects())
    if (kernel::EqualNoCase(i.module->moduleName, wanted)) return h;
  return 0;
}

// The program's file is the module's name with ".EXE" in the program directory.
int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size) {
  const RESOURCE_MODULE* m = kernel::ModuleResources(instance);
  if (!m || !buffer || size <= 0) return 0;
  std::string path = kernel::ProgramDirectory();
  if (!path.empty() && path.back() != '\\') path += '\\';
  path += m->moduleName;
  path += ".EXE";
  kernel::ToUpper(path);
  // One byte is kept for the final zero: a path of 15 bytes in a buffer of 10 is cut to 9.
  int n = int(path.size()) < size - 1 ? int(path.size()) : size - 1;
  std::memcpy(buffer, path.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

HTASK GetCurrentTask(void) { return 0x1234; }

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  // Emptied before the lookups, so an unknown instance or id leaves a valid empty text along with
  // the result 0.
  buffer[0] = 0;
  const RESOURCE_MODULE* m = kernel::ModuleResources(instance);
  if (!m || !m->strings) return 0;
  for (WORD i = 0; i < m->stringCount; ++i) {
    if (m->strings[i].id != id) continue;
    int n = int(kernel::CutLength(m->strings[i].text, size_t(size - 1)));
    std::memcpy(buffer, m->strings[i].text, size_t(n));
    buffer[n] = 0;
    return n;
  }
  return 0;
}

void testing_controls::OverrideDialogResource(HINSTANCE instance, const RESOURCE_DIALOG* dialog) {
  const RESOURCE_MODULE* m = kernel::ModuleResources(instance);
  // Kept by module, so every instance of it sees the replacement. The template is not copied and
  // must live until the last instance is freed or ReleaseModules runs.
  if (m && dialog && dialog->name) kernel::g_overrides.emplace_back(m, dialog);
}
