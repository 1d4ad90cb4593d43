#include "runtime/clock.h"

#include <chrono>
#include <ctime>

namespace runtime {
namespace {

// Virtual runs start at 10 s of system time on 1993-04-01 00:00:00 UTC, so
// that timers and the calendar are the same in every run.
constexpr uint32_t kVirtualStartMs = 10000;
constexpr long kVirtualEpoch = 733622400;

bool g_virtual = true;
uint32_t g_virtualNow = kVirtualStartMs;
const auto g_realStart = std::chrono::steady_clock::now();

}  // namespace

void UseVirtualClock(bool isVirtual) {
  g_virtual = isVirtual;
  g_virtualNow = kVirtualStartMs;
}

bool ClockIsVirtual() { return g_virtual; }

uint32_t NowMs() {
  if (g_virtual) return g_virtualNow;
  auto elapsed = std::chrono::steady_clock::now() - g_realStart;
  return kVirtualStartMs +
         static_cast<uint32_t>(
             std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void AdvanceClock(uint32_t ms) {
  if (g_virtual) g_virtualNow += ms;
}

void AdvanceClockTo(uint32_t ms) {
  if (g_virtual && static_cast<int32_t>(ms - g_virtualNow) > 0) g_virtualNow = ms;
}

long CalendarSeconds() {
  if (g_virtual) return kVirtualEpoch + static_cast<long>((g_virtualNow - kVirtualStartMs) / 1000);
  return static_cast<long>(std::time(nullptr));
}

}  // namespace runtime
