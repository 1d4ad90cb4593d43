// Planned failures of chosen platform calls.
#include <array>
#include <vector>

#include "win16/testing.h"

namespace testing_controls {
namespace {

// DialogBox must stay the last enumerator, and the names must keep the order of the enum.
constexpr int kFaults = static_cast<int>(Fault::DialogBox) + 1;
const char* const kNames[kFaults] = {
    "GlobalAlloc",       "GlobalLock",       "SetTimer",       "RegisterClass",
    "CreateWindow",      "MakeProcInstance", "CreateDIBitmap", "CreatePalette",
    "CreatePatternBrush", "CreateCompatibleDC", "CreateBitmap", "GetDC",
    "SetWindowsHookEx",  "OpenFile",         "LoadBitmap",     "DialogBox"};

struct Plan {
  long first;  // call number of the first failure
  long last;   // call number of the last failure; -1 for no end
};

struct FaultState {
  long calls = 0;
  std::vector<Plan> plans;
};
std::array<FaultState, kFaults> g_state;

}  // namespace

const char* FaultName(Fault fault) { return kNames[static_cast<int>(fault)]; }

bool FaultFromName(const std::string& name, Fault* out) {
  for (int f = 0; f < kFaults; ++f) {
    if (name == kNames[f]) {
      *out = static_cast<Fault>(f);
      return true;
    }
  }
  return false;
}

// Counts nth from the calls already made: after 5 calls, nth 2 and count 3 fail calls 7 to 9. An
// nth below 1 means the next call, and a count of 0 or less fails without end.
void FailCall(Fault fault, int nth, int count) {
  FaultState& s = g_state[static_cast<int>(fault)];
  long first = s.calls + (nth < 1 ? 1 : nth);
  s.plans.push_back({first, count > 0 ? first + count - 1 : -1});
}

// The call counts stay; FailCall adds to them, so later plans still start from the present.
void ClearFaults() {
  for (FaultState& s : g_state) s.plans.clear();
}

// Each query counts as a call, planned or not, so a platform call must ask exactly once.
bool ShouldFail(Fault fault) {
  FaultState& s = g_state[static_cast<int>(fault)];
  long call = ++s.calls;
  for (const Plan& p : s.plans)
    if (call >= p.first && (p.last < 0 || call <= p.last)) return true;
  return false;
}

}  // namespace testing_controls
