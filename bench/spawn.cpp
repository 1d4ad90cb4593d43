/*
 * Starts a child process, blocks until it ends, and takes its wall time from a steady clock and
 * its peak memory from the wait itself.
 */
#include "bench/spawn.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>

extern char** environ;

namespace bench {

Spawned Spawn(std::vector<std::string> args) {
  std::vector<char*> argv;
  // The pointers borrow the strings in args, which must stay unchanged until the spawn.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  // The status stays -1 if the spawn or the wait fails.
  Spawned result;
  pid_t pid;
  auto start = std::chrono::steady_clock::now();
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
    struct rusage usage;
    // Linux gives ru_maxrss in KiB, so 2048 becomes 2097152 bytes.
    if (wait4(pid, &result.status, 0, &usage) == pid)
      result.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024;
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  posix_spawn_file_actions_destroy(&actions);
  return result;
}

}  // namespace bench
