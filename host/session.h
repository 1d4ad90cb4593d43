// One run of the system with the host: start, Dorvik's WinMain, the end.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/driver.h"
#include "host/options.h"
#include "host/script.h"

namespace host {

// Runs Dorvik with the host driving it through steps. Returns the exit status:
// Dorvik's exit code (low 8 bits); 2 when no window could be opened or a step
// could not be carried out; kLeakStatus when the program ended normally but
// platform objects are left.
// The event log goes to events when given, else where the options say.
using EventSink = std::function<void(const std::string& line)>;
int RunSession(const Options& options, StepSource& source, EventSink events = nullptr);
// The same with the steps of the script named by --script.
int RunSession(const Options& options, std::vector<Step> steps);
constexpr int kStepFailedStatus = 2;
constexpr int kLeakStatus = 3;

}  // namespace host
