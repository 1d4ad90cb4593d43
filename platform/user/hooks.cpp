// Message hooks for all tasks. WH_CALLWNDPROC hooks see every sent message
// before its window procedure, most recently installed first.
#include <algorithm>

#include "kernel/procinstance.h"
#include "runtime/accounting.h"
#include "user/state.h"
#include "win16/testing.h"

namespace user {
namespace {

struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC proc;
};

struct Hooks {
  std::vector<Hook> chain;  // first called first
  HHOOK next = 0x00010001;
};
Hooks g_hooks;

LRESULT CallFrom(size_t index, int type, int code, WPARAM wParam, LPARAM lParam) {
  for (size_t i = index; i < g_hooks.chain.size(); ++i)
    if (g_hooks.chain[i].type == type)
      return kernel::Resolve(g_hooks.chain[i].proc)(code, wParam, lParam);
  return 0;
}

}  // namespace

void CallSendHooks(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_hooks.chain.empty()) return;
  CWPSTRUCT cwp{lParam, wParam, message, hwnd};
  CallFrom(0, WH_CALLWNDPROC, HC_ACTION, TRUE, (LPARAM)&cwp);
}

void FinishHooks() {
  for (size_t i = 0; i < g_hooks.chain.size(); ++i)
    runtime::CountDestroyed(runtime::ObjectKind::Hook);
  g_hooks = Hooks{};
}

}  // namespace user

using namespace user;

// Only WH_CALLWNDPROC hooks are kept; other kinds are refused.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, HTASK) {
  if (idHook != WH_CALLWNDPROC || !proc) return 0;
  if (testing_controls::ShouldFail(testing_controls::Fault::SetWindowsHookEx)) return 0;
  HHOOK h = g_hooks.next++;
  g_hooks.chain.insert(g_hooks.chain.begin(), Hook{h, idHook, proc});
  runtime::CountCreated(runtime::ObjectKind::Hook);
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto& c = g_hooks.chain;
  auto it = std::find_if(c.begin(), c.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == c.end()) return FALSE;
  c.erase(it);
  runtime::CountDestroyed(runtime::ObjectKind::Hook);
  return TRUE;
}

// The hook after `hook` in the chain; the end of the chain answers 0.
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto& c = g_hooks.chain;
  auto it = std::find_if(c.begin(), c.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == c.end()) return 0;
  return CallFrom(it - c.begin() + 1, it->type, code, wParam, lParam);
}
