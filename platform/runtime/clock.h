// The run's clock: virtual (fixed start, advanced only by the runtime) in
// headless runs, monotonic milliseconds with a real window.
#pragma once

#include <cstdint>

namespace runtime {

void UseVirtualClock(bool isVirtual);
bool ClockIsVirtual();
uint32_t NowMs();                 // what GetCurrentTime returns
void AdvanceClock(uint32_t ms);   // virtual clock only
void AdvanceClockTo(uint32_t ms); // virtual clock only; never goes back
long CalendarSeconds();           // rtl_time: virtual runs start at a fixed date

}  // namespace runtime
