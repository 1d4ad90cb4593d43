// Running the real dorvik command from a benchmark.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Spawned {
  int status = -1;  // the exit code, as tools::ChildProcess::Wait gives it
  double seconds = 0;
  double peakBytes = 0;  // peak resident memory
};

// Runs the command with its output discarded: its status, wall time and peak
// resident memory.
Spawned Spawn(std::vector<std::string> args);

}  // namespace bench
