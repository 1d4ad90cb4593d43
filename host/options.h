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
  std::optional<std::string> script;   // "-": standard input
  std::optional<std::string> events;   // "-": standard output
  std::optional<std::string> control;  // "-": standard input and output; else a socket's path
  int screenWidth = 1024;
  int screenHeight = 768;
  int scale = 1;             // window pixels per screen pixel
  bool fixedScreen = false;  // --screen given: a real window does not resize the screen
  int depth = 24;
  std::optional<unsigned> seed;
  run::WinMode mode = run::WinMode::Enhanced;
  std::vector<std::pair<char, std::string>> drives;
  std::string workDir;
  std::string windowsDir;
  std::string cmdline;  // UTF-8
  long runMs = 0;
  std::optional<std::string> snapshot;  // "-": standard output
  std::optional<std::string> record;    // a .webp or .gif file, or a folder ending in /
  std::string snapshotDir;              // for tests: where relative snapshot paths go
  std::vector<std::string> files;       // FILE...
  std::vector<PlannedFault> faults;
  run::MemoryLimits memory = run::DefaultMemoryLimits();  // --memory MB|classic
  std::string font;  // the system font's file; empty: DORVIK_FONT, else the build's
};

enum class Parsed { Run, Help, Version, Error };

// Parses the arguments after the program's name the GNU way: `--name VALUE`,
// `--name=VALUE` or an unambiguous prefix of the name, `-h` and `-V`, options
// and operands in any order, `--` ending the options. Error: a usage error,
// its reason in error.
Parsed ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error);
// ParseOptions, answering what needs no run: the help or the version on
// standard output, a usage error on standard error. The status to end with
// then, or nothing when there is a run to make.
std::optional<int> ParseOrAnswer(const std::vector<std::string>& args, Options* options);

// Checks what the paths of the options are before anything runs: a directory
// where a file is expected, or no directory where one is. False with
// "PATH: reason" in error. A folder given as FILE is replaced by the first
// file in it that Dorvik can show.
bool CheckPaths(Options& options, std::string* error);
// Where an output path goes: a relative one (not "-") in snapshotDir when
// that is set.
std::string OutputPathIn(const std::string& snapshotDir, const std::string& path);

std::string UsageText();
std::string VersionText();

}  // namespace host
