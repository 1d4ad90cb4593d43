/*
 * Routes window input between the host and USER through state set once by SetInput and
 * run::SetWindowEvents. Keys go to the host first, and what it declines goes on to USER's input.
 */
#include "display/window_events.h"

#include <utility>

namespace display {
namespace {

run::WindowEvents g_events;
Input g_input;
std::string g_error;
bool g_taken[256];  // keys whose press the host took

}  // namespace

const run::WindowEvents& HostEvents() { return g_events; }
const Input& UserInput() { return g_input; }
void SetInput(const Input& input) { g_input = input; }

void PassKey(int virtualKey, bool down) {
  if (virtualKey <= 0 || virtualKey > 255) return;
  // Decided anew at each press, repeats included; without a keyDown callback nothing is taken.
  if (down) g_taken[virtualKey] = g_events.keyDown && g_events.keyDown(virtualKey);
  if (!g_taken[virtualKey]) g_input.key(virtualKey, down);
  // Cleared only after the test above, which needs the flag to hold back the release.
  if (!down) g_taken[virtualKey] = false;
}

void PassDroppedFiles(const std::vector<std::string>& paths) {
  if (!paths.empty() && g_events.filesDropped) g_events.filesDropped(paths);
}

void SetWindowError(std::string reason) { g_error = std::move(reason); }

}  // namespace display

namespace run {
void SetWindowEvents(WindowEvents events) { display::g_events = std::move(events); }
bool WindowOpen() { return display::WindowOpen(); }
std::string WindowError() { return display::g_error; }
}  // namespace run
