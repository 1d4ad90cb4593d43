// Frame durations in milliseconds as whole units of a coarser clock (a GIF's
// hundredths of a second), the rounding carried from frame to frame: the units
// given so far always add up to the time so far rounded to the nearest unit,
// so a total that is a whole number of units stays exact.
#pragma once

namespace record {

class DurationUnits {
 public:
  explicit DurationUnits(long unitMs) : unitMs_(unitMs) {}

  long Take(long durationMs) {
    elapsedMs_ += durationMs;
    long end = (elapsedMs_ + unitMs_ / 2) / unitMs_;
    long units = end - givenUnits_;
    givenUnits_ = end;
    return units;
  }

 private:
  long unitMs_;
  long elapsedMs_ = 0;
  long givenUnits_ = 0;
};

}  // namespace record
