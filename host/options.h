// The options of the `dorvik` command.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "win16/run.h"
#include "win16/testing.h"

namespace host {

struct PlannedFault {  // --fail NAME[:N[:COUNT]]
  testing_controls::Fault fault;
  int nth = 1;
  int count = 1;
};

struct Options {
  bool headless = false;
  std::optional<std::string> script;  // "-": standard input
  std::optional<std::string> events;  // "-": standard output
  int screenWidth = 1024;
  int screenHeight = 768;
  int depth = 24;
  std::optional<unsigned> seed;
  run::WinMode mode = run::WinMode::Enhanced;
  std::vector<std::pair<char, std::string>> drives;
  std::string workDir;
  std::string windowsDir;
  std::string cmdline;  // UTF-8
  long runMs = 0;
  std::optional<std::string> snapshot;
  std::string snapshotDir;  // for tests: where relative snapshot paths go
  std::optional<std::string> file;
  std::vector<PlannedFault> faults;
  run::MemoryLimits memory = run::DefaultMemoryLimits();  // --memory MB|classic
};

enum class Parsed { Run, Help, Version, Error };

Parsed ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error);
const char* UsageText();
const char* VersionText();

}  // namespace host
