// The pseudo-random numbers of the animation engine: the run-time library's
// 15-bit generator, seeded once from the calendar time.
#include "app/app.h"

#define RANDOM_RANGE 32768

void SeedRandom(void) { rtl_srand((unsigned)(rtl_time(0) & 0xFFFF)); }

// (n * r) / 32768 in signed 32-bit arithmetic, the product wrapping at 32
// bits, cut to 16 bits.
int16_t RandomBelow(LONG n) {
  int32_t lProduct = (int32_t)((uint32_t)n * (uint32_t)rtl_rand());
  return (int16_t)(lProduct / RANDOM_RANGE);
}
