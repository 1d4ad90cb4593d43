/*
 * Blocks the caller while one child process runs to its end, then gathers its figures.
 */
#include "bench/spawn.h"

#include <chrono>

#include "tools/common/child_process.h"

namespace bench {

Spawned Spawn(std::vector<std::string> args) {
  Spawned result;
  // Read before the child is created, so the seconds include launching it.
  auto start = std::chrono::steady_clock::now();
  tools::ChildProcess child(args, {.out = "/dev/null", .err = "/dev/null"});
  result.status = child.Wait();
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.peakBytes = child.PeakBytes();
  return result;
}

}  // namespace bench
