// Frame durations in milliseconds as whole units of a coarser clock (a GIF's
// hundredths of a second), the rounding carried from frame to frame: the units
// given so far always add up to the time so far rounded to the nearest unit,
// so a total that is a whole number of units stays exact.
#pragma once

#include <cstdint>

namespace record {

class DurationUnits {
 public:
  explicit DurationUnits(int64_t unitMs) : unitMs_(unitMs) {}

  int64_t Take(int64_t durationMs) {
    elapsedMs_ += durationMs;
    int64_t end = (elapsedMs_ + unitMs_ / 2) / unitMs_;
    int64_t units = end - givenUnits_;
    givenUnits_ = end;
    return units;
  }

 private:
  int64_t unitMs_;
  int64_t elapsedMs_ = 0;
  int64_t givenUnits_ = 0;
};

}  // namespace record
