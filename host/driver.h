// The script driver: a state machine behind the run's idle step. Each call
// runs at most one step. A step that sends a message whose answer waits on a
// modal loop is re-entered from inside that loop, so the step index moves on
// before a step runs, and the step's `result` is logged when its send returns.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/script.h"

namespace host {

struct DriverSettings {
  std::string startDir;     // host paths of `show` are relative to it
  bool closeAtEnd = true;   // send HM_CLOSE once the last step is done
  std::string snapshotDir;  // relative snapshot paths are taken in it; empty: the current directory
};

void StartDriver(std::vector<Step> steps, const DriverSettings& settings);
// The idle handler: true when it did something.
bool DriverStep();
// Runs one step now.
void RunStep(const Step& step);
// True when a step could not be carried out (reported on standard error).
bool StepFailed();
// Work from outside the script (the real window's events), run before the
// next step.
void QueueAction(std::function<void()> action);

}  // namespace host
