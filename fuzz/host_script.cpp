// The host-script parser on any text: it either parses or names the line it
// stopped at, and every step it returns carries a line of the script.
#include <string>
#include <vector>

#include "host/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<host::Step> steps;
  std::string error;
  bool ok = host::ParseScript(text, &steps, &error);
  if (!ok && error.rfind("line ", 0) != 0) __builtin_trap();
  for (const host::Step& step : steps)
    if (step.line < 1) __builtin_trap();
  return 0;
}
