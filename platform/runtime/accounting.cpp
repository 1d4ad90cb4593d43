/*
 * Keeps one running count per object kind in a shared array, raised on creation and lowered on
 * destruction, and turns the nonzero ones into a map by name for the test controls.
 */
#include "runtime/accounting.h"

#include <array>

#include "win16/testing.h"

namespace runtime {
namespace {

// File must stay the last enumerator, since it sizes both tables; the names below follow the
// enum's order.
constexpr int kKinds = static_cast<int>(ObjectKind::File) + 1;
std::array<int, kKinds> g_counts{};

}  // namespace

const char* ObjectKindName(ObjectKind kind) {
  static const char* const names[kKinds] = {
      "window", "class", "dc",     "pen",  "brush",        "bitmap",
      "palette", "font", "icon",   "cursor", "menu",       "global",
      "procinstance", "timer", "hook", "file"};
  return names[static_cast<int>(kind)];
}

void CountCreated(ObjectKind kind) { ++g_counts[static_cast<int>(kind)]; }
void CountDestroyed(ObjectKind kind) { --g_counts[static_cast<int>(kind)]; }
int LiveCount(ObjectKind kind) { return g_counts[static_cast<int>(kind)]; }

std::map<std::string, int> LiveCounts() {
  std::map<std::string, int> live;
  // Counts below 0 are listed too.
  for (int k = 0; k < kKinds; ++k)
    if (g_counts[k] != 0) live[ObjectKindName(static_cast<ObjectKind>(k))] = g_counts[k];
  return live;
}

void ResetCounts() { g_counts.fill(0); }

}  // namespace runtime

namespace testing_controls {
std::map<std::string, int> LiveObjects() { return runtime::LiveCounts(); }
}  // namespace testing_controls
