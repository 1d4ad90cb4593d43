// Scratch folders (tools::ScratchDir) and whole files read and written: for
// tests and benchmarks that write files.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tools/common/scratch_dir.h"

namespace testsupport {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

using tools::ScratchDir;

}  // namespace testsupport
