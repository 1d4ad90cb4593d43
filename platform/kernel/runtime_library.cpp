// The run-time library's generator, calendar and exit, the clock, and the
// Windows mode of the run.
#include "kernel/kernel_parts.h"
#include "runtime/clock.h"
#include "runtime/exit.h"
#include "win16/kernel.h"

namespace kernel {
namespace {

run::WinMode g_mode = run::WinMode::Enhanced;
std::optional<unsigned> g_runSeed;
uint32_t g_randState = 1;

}  // namespace

void StartRuntimeLibrary(const run::Settings& settings) {
  g_mode = settings.mode;
  g_runSeed = settings.seed;
  g_randState = settings.seed.value_or(1);
}

}  // namespace kernel

DWORD GetWinFlags(void) {
  switch (kernel::g_mode) {
    case run::WinMode::Enhanced:
      return WF_ENHANCED | WF_PMODE | WF_CPU386;
    case run::WinMode::Standard:
      return WF_STANDARD | WF_PMODE;
    case run::WinMode::Real:
      break;
  }
  return 0;
}

DWORD GetCurrentTime(void) { return runtime::NowMs(); }
DWORD GetTickCount(void) { return runtime::NowMs(); }

// A linear congruential generator whose high bits give 15-bit values.
int rtl_rand(void) {
  kernel::g_randState = kernel::g_randState * 214013u + 2531011u;
  return int(kernel::g_randState >> 16 & 0x7FFF);
}

// A run with a seed of its own ignores the program's.
void rtl_srand(unsigned seed) { kernel::g_randState = kernel::g_runSeed.value_or(seed); }

long rtl_time(long* out) {
  long now = runtime::CalendarSeconds();
  if (out) *out = now;
  return now;
}

[[noreturn]] void rtl_exit(int status) { runtime::ExitRun(status); }
