// The task's message queue: posted messages, then the quit flag, then paints
// and due timers, all made when asked for. Sent messages call the procedure
// directly after the WH_CALLWNDPROC hooks.
#include <algorithm>
#include <cstdio>
#include <deque>
#include <optional>

#include "kernel/procinstance.h"
#include "runtime/clock.h"
#include "runtime/exit.h"
#include "user/state.h"
#include "user/user_run.h"

namespace user {
namespace {

// The original queue held 8 messages by default and 120 at most; posting to a
// full queue fails.
constexpr size_t kQueueLimit = 120;
constexpr HWND kBroadcast = 0xFFFF;

struct Posted {
  MSG msg;
  std::optional<KeyStates> keys;  // an input message's key state when it was queued
};

struct Queue {
  std::deque<Posted> posted;
  bool quit = false;
  int quitCode = 0;
  DWORD lastTime = 0;
  POINT lastPos{0, 0};
};
Queue g_queue;
IdleStep g_idleStep = nullptr;

bool SameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const RECT& x, const RECT& y) { return EqualRect(&x, &y); });
}

bool InRange(UINT message, UINT first, UINT last) {
  return (first == 0 && last == 0) || (message >= first && message <= last);
}

bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last) {
  return (hwnd == 0 || m.hwnd == hwnd) && InRange(m.message, first, last);
}

MSG Stamp(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{hwnd, message, wParam, lParam, runtime::NowMs(), {0, 0}};
  GetCursorPos(&m.pt);
  return m;
}

bool Take(MSG* msg, HWND hwnd, UINT first, UINT last, bool remove) {
  for (auto it = g_queue.posted.begin(); it != g_queue.posted.end(); ++it) {
    if (!Matches(it->msg, hwnd, first, last)) continue;
    *msg = it->msg;
    if (!remove) return true;
    if (it->keys) SetMessageKeyStates(*it->keys);
    g_queue.posted.erase(it);
    return true;
  }
  if (g_queue.quit) {
    *msg = Stamp(0, WM_QUIT, (WPARAM)g_queue.quitCode, 0);
    if (remove) g_queue.quit = false;
    return true;
  }
  if (InRange(WM_PAINT, first, last)) {
    if (HWND h = NextPaintWindow(hwnd)) {
      *msg = Stamp(h, WM_PAINT, 0, 0);
      return true;
    }
  }
  if (InRange(WM_TIMER, first, last) && TakeDueTimer(hwnd, msg, remove)) {
    GetCursorPos(&msg->pt);
    return true;
  }
  return false;
}

}  // namespace

LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return kernel::Resolve(proc)(hwnd, message, wParam, lParam);
}

void RemoveMessagesOf(HWND hwnd) {
  auto& q = g_queue.posted;
  for (auto it = q.begin(); it != q.end();) it = it->msg.hwnd == hwnd ? q.erase(it) : it + 1;
}

BOOL PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!PostMessage(hwnd, message, wParam, lParam)) return FALSE;
  g_queue.posted.back().keys = AsyncKeyStates();
  return TRUE;
}

void StartQueue() { g_queue = Queue{}; }

void SetIdleStep(IdleStep step) { g_idleStep = step; }

bool QueueReady() {
  MSG m;
  return !g_queue.posted.empty() || g_queue.quit || NextPaintWindow(0) ||
         TakeDueTimer(0, &m, false);
}

}  // namespace user

using namespace user;

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == kBroadcast) {
    for (HWND h : Desktop()->children) PostMessage(h, message, wParam, lParam);
    return TRUE;
  }
  if (hwnd != 0 && !IsWindow(hwnd)) return FALSE;
  if (g_queue.posted.size() >= kQueueLimit) return FALSE;
  g_queue.posted.push_back({Stamp(hwnd, message, wParam, lParam), std::nullopt});
  return TRUE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (hwnd == kBroadcast) {
    std::vector<HWND> tops = Desktop()->children;
    for (HWND h : tops) SendMessage(h, message, wParam, lParam);
    return 0;
  }
  if (!Find(hwnd)) return 0;
  CallSendHooks(hwnd, message, wParam, lParam);
  Window* w = Find(hwnd);
  if (!w) return 0;
  return CallProc(w->proc, hwnd, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  g_queue.quit = true;
  g_queue.quitCode = exitCode;
}

// When nothing is ready the run's idle step does its work; a run that can
// never go on is reported and ended.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last) {
  while (!Take(msg, hwnd, first, last, true)) {
    if (!g_idleStep || !g_idleStep()) {
      std::fputs("the run is stalled\n", stderr);
      runtime::ExitRun(3);
    }
  }
  g_queue.lastTime = msg->time;
  g_queue.lastPos = msg->pt;
  return msg->message != WM_QUIT;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags) {
  if (!Take(msg, hwnd, first, last, (flags & PM_REMOVE) != 0)) return FALSE;
  g_queue.lastTime = msg->time;
  g_queue.lastPos = msg->pt;
  return TRUE;
}

// Key-down messages of character keys post the character (WM_CHAR).
BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  int vk = msg->wParam;
  bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  int ch = 0;
  if (vk >= 'A' && vk <= 'Z')
    ch = shift ? vk : vk + ('a' - 'A');
  else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE ||
           vk == VK_BACK || vk == VK_TAB)
    ch = vk;
  if (ch)
    PostMessage(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, ch, msg->lParam);
  return TRUE;
}

// A WM_TIMER that names a callback calls it only when it is the live timer's
// own callback, never an address that merely arrived in a message.
LONG DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    TIMERPROC proc = (TIMERPROC)msg->lParam;
    if (TimerCallbackLive(msg->hwnd, msg->wParam, proc))
      kernel::Resolve(proc)(msg->hwnd, WM_TIMER, msg->wParam, runtime::NowMs());
    return 0;
  }
  Window* w = Find(msg->hwnd);
  if (!w) return 0;
  if (msg->message != WM_PAINT)
    return CallProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // A procedure that leaves the update region as it was would get WM_PAINT
  // for ever and stall the run: that region counts as painted.
  std::vector<RECT> before = w->update.Rects();
  LONG r = CallProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
  if ((w = Find(msg->hwnd)) && !w->update.Empty() && SameRects(w->update.Rects(), before)) {
    w->update.Clear();
    w->erase = false;
  }
  return r;
}

DWORD GetMessagePos(void) { return MAKELONG(g_queue.lastPos.x, g_queue.lastPos.y); }
LONG GetMessageTime(void) { return (LONG)g_queue.lastTime; }
BOOL InSendMessage(void) { return FALSE; }
