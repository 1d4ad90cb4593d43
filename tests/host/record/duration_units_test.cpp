// Durations in coarse units: the rounding is carried, so the units given add
// up to the elapsed time rounded to the nearest unit after every frame.
#include <gtest/gtest.h>

#include <vector>

#include "host/record/duration_units.h"

namespace {

TEST(DurationUnits, CarryTheRoundingFromFrameToFrame) {
  struct {
    std::vector<long> ms;
    std::vector<long> units;  // of 10 ms
  } const cases[] = {
      {{200, 50, 350}, {20, 5, 35}},    {{7, 7, 7, 9}, {1, 0, 1, 1}},      {{4, 4, 4}, {0, 1, 0}},
      {{15, 15, 15, 15}, {2, 1, 2, 1}}, {{0, 3, 1000003}, {0, 0, 100001}},
  };
  for (const auto& c : cases) {
    record::DurationUnits units(10);
    std::vector<long> given;
    for (long ms : c.ms) given.push_back(units.Take(ms));
    EXPECT_EQ(given, c.units);
  }
}

}  // namespace
