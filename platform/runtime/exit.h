// The end of a run through the run-time library's exit.
#pragma once

namespace runtime {

// Calls the run's exit handler (which does not return); without one the
// process exits with status.
[[noreturn]] void ExitRun(int status);

}  // namespace runtime
