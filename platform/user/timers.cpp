// Timers on the run's clock: at most 32 live at once, as on the original
// system, 1 ms resolution, due in deadline order. A due timer makes its
// WM_TIMER when the queue is read, so at most one is pending per timer.
#include <array>

#include "runtime/accounting.h"
#include "runtime/clock.h"
#include "user/state.h"
#include "user/user_run.h"
#include "win16/testing.h"

namespace user {
namespace {

constexpr int kMaxTimers = 32;
constexpr UINT kFirstSystemId = 0x7F00;  // ids SetTimer chooses for windowless timers

struct Timer {
  bool live = false;
  HWND hwnd = 0;
  UINT id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  uint32_t due = 0;
  uint64_t order = 0;  // arming order breaks ties between equal deadlines
};

struct Timers {
  std::array<Timer, kMaxTimers> table;
  uint64_t armed = 0;
  UINT nextSystemId = kFirstSystemId;
};
Timers g_timers;

// Deadlines compare as distances from now, so the 32-bit clock may wrap.
int32_t Until(uint32_t due) { return (int32_t)(due - runtime::NowMs()); }

Timer* FindTimer(HWND hwnd, UINT id) {
  for (Timer& t : g_timers.table)
    if (t.live && t.hwnd == hwnd && t.id == id) return &t;
  return nullptr;
}

void Arm(Timer& t, UINT elapse, TIMERPROC proc) {
  t.elapse = elapse ? elapse : 1;
  t.proc = proc;
  t.due = runtime::NowMs() + t.elapse;
  t.order = g_timers.armed++;
}

void Free(Timer& t) {
  t = Timer{};
  runtime::CountDestroyed(runtime::ObjectKind::Timer);
}

Timer* Earliest(HWND filter, bool dueOnly) {
  Timer* best = nullptr;
  for (Timer& t : g_timers.table) {
    if (!t.live || (filter && t.hwnd != filter) || (dueOnly && Until(t.due) > 0)) continue;
    if (!best || Until(t.due) < Until(best->due) || (t.due == best->due && t.order < best->order))
      best = &t;
  }
  return best;
}

}  // namespace

void KillTimersOf(HWND hwnd) {
  for (Timer& t : g_timers.table)
    if (t.live && t.hwnd == hwnd) Free(t);
}

bool TakeDueTimer(HWND filter, MSG* msg, bool remove) {
  Timer* t = Earliest(filter, true);
  if (!t) return false;
  *msg = MSG{t->hwnd, WM_TIMER, (WPARAM)t->id, (LPARAM)t->proc, runtime::NowMs(), {0, 0}};
  if (remove) {
    // The next period counts from this deadline; periods missed meanwhile
    // are not made up.
    t->due += t->elapse;
    if (Until(t->due) <= 0) t->due = runtime::NowMs() + t->elapse;
    t->order = g_timers.armed++;
  }
  return true;
}

bool TimerCallbackLive(HWND hwnd, UINT id, TIMERPROC proc) {
  Timer* t = FindTimer(hwnd, id);
  return t && t->proc == proc;
}

void FinishTimers() {
  for (Timer& t : g_timers.table)
    if (t.live) Free(t);
  g_timers = Timers{};
}

std::optional<uint32_t> NextTimerDue() {
  Timer* t = Earliest(0, false);
  if (!t) return std::nullopt;
  return t->due;
}

}  // namespace user

using namespace user;

UINT SetTimer(HWND hwnd, UINT id, UINT elapse, TIMERPROC callback) {
  if (hwnd && !IsWindow(hwnd)) return 0;
  if (hwnd) {
    if (Timer* t = FindTimer(hwnd, id)) {
      Arm(*t, elapse, callback);
      return id;
    }
  }
  if (testing_controls::ShouldFail(testing_controls::Fault::SetTimer)) return 0;
  for (Timer& t : g_timers.table) {
    if (t.live) continue;
    UINT chosen = id;
    if (!hwnd) {
      do {
        chosen = g_timers.nextSystemId++;
        if (g_timers.nextSystemId == 0) g_timers.nextSystemId = kFirstSystemId;
      } while (FindTimer(0, chosen));
    }
    t.live = true;
    t.hwnd = hwnd;
    t.id = chosen;
    Arm(t, elapse, callback);
    runtime::CountCreated(runtime::ObjectKind::Timer);
    return chosen;
  }
  return 0;
}

BOOL KillTimer(HWND hwnd, UINT id) {
  Timer* t = FindTimer(hwnd, id);
  if (!t) return FALSE;
  Free(*t);
  return TRUE;
}
