// What the X, SDL and D-Bus libraries keep until the process ends is no leak
// of ours: the leak checker's suppressions that say so, for a test program's
// own report and for the child processes it starts.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

// A test program's own report takes them through
//   extern "C" const char* __lsan_default_suppressions() { ... }
#define XSERVER_LEAK_SUPPRESSIONS "leak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libdbus\n"

namespace testsupport {

// While it lives, child processes started from this one read the
// suppressions from a file in dir (LSAN_OPTIONS); the variable is then put
// back, so that no later child looks for a file that is gone.
class ChildLeakSuppressions {
 public:
  explicit ChildLeakSuppressions(const std::filesystem::path& dir) {
    if (const char* before = getenv("LSAN_OPTIONS")) before_ = before;
    std::string file = (dir / "lsan.supp").string();
    std::ofstream(file) << XSERVER_LEAK_SUPPRESSIONS;
    setenv("LSAN_OPTIONS", ("suppressions=" + file).c_str(), 1);
  }
  ~ChildLeakSuppressions() {
    if (before_)
      setenv("LSAN_OPTIONS", before_->c_str(), 1);
    else
      unsetenv("LSAN_OPTIONS");
  }
  ChildLeakSuppressions(const ChildLeakSuppressions&) = delete;
  ChildLeakSuppressions& operator=(const ChildLeakSuppressions&) = delete;

 private:
  std::optional<std::string> before_;
};

}  // namespace testsupport
