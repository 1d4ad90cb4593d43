/*
 * Ends the run through a handler that the host can replace; the process exit, with status cut to 8
 * bits, follows without one.
 */
#include "runtime/exit.h"

#include <cstdlib>
#include <functional>

#include "win16/run.h"

namespace runtime {
std::function<void(int)> g_exitHandler;  // set by run::SetExitHandler

[[noreturn]] void ExitRun(int status) {
  if (g_exitHandler) g_exitHandler(status);
  std::exit(status & 0xFF);
}

}  // namespace runtime

namespace run {
void SetExitHandler(std::function<void(int status)> handler) {
  runtime::g_exitHandler = std::move(handler);
}
}  // namespace run
