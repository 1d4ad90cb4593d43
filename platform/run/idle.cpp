// The idle step behind GetMessage: headless message-box answers, the host's
// next step, then the platform's own idle work.
#include "run/idle.h"

#include <cstdio>

#include "display/window.h"
#include "runtime/clock.h"
#include "runtime/exit.h"
#include "user/user_run.h"
#include "win16/run.h"

namespace {

run::IdleHandler g_idle;

// Boxes answered one after another with nothing else in between: a Retry
// policy against a failure that recurs every time would go on for ever. No
// program shows this many boxes in a row for one request.
constexpr int kMaxAnswersInARow = 1000;
int g_answersInARow = 0;

}  // namespace

namespace run {

void SetIdleHandler(IdleHandler handler) { g_idle = std::move(handler); }

std::optional<DWORD> NextTimerDue() { return user::NextTimerDue(); }

void StartNewRequest() { g_answersInARow = 0; }

bool IdleUntil(DWORD until) {
  std::optional<DWORD> due = NextTimerDue();
  DWORD target = until;
  if (due && static_cast<int32_t>(*due - until) < 0) target = *due;
  if (!runtime::ClockIsVirtual()) {
    display::Serve(target);
    return true;
  }
  DWORD before = runtime::NowMs();
  runtime::AdvanceClockTo(target);
  return runtime::NowMs() != before || (due && static_cast<int32_t>(*due - before) <= 0);
}

bool DefaultIdle() {
  std::optional<DWORD> due = NextTimerDue();
  if (!runtime::ClockIsVirtual()) {
    if (!display::WindowOpen() && !due) return false;
    display::Serve(due);
    return true;
  }
  if (!due) return false;
  // A timer already due that USER does not deliver yet must not spin the run.
  if (static_cast<int32_t>(*due - runtime::NowMs()) <= 0) return user::HasReadyWork();
  runtime::AdvanceClockTo(*due);
  return true;
}

bool IdleStep() {
  if (runtime::ClockIsVirtual() && user::AnswerOpenMessageBox(GetAnswerPolicy())) {
    if (++g_answersInARow < kMaxAnswersInARow) return true;
    std::fprintf(stderr, "the run is stalled: %d message boxes answered in a row\n",
                 kMaxAnswersInARow);
    runtime::ExitRun(3);
  }
  g_answersInARow = 0;
  if (g_idle && g_idle()) return true;
  return DefaultIdle();
}

}  // namespace run
