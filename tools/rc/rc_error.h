// A fault in a resource script or in a file it names, reported with the place.
#pragma once

#include <stdexcept>
#include <string>

namespace rc {

struct Error : std::runtime_error {
  Error(const std::string& file, int line, const std::string& message)
      : std::runtime_error(file + ":" + std::to_string(line) + ": error: " + message) {}
};

}  // namespace rc
