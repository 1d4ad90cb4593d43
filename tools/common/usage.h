// The command-line conventions of the build's tools: --help or -h prints the
// usage on standard output and ends with 0, --version or -V prints the
// version; a usage error prints the usage and "Try 'TOOL --help'." on standard
// error and ends with 2.
#pragma once

#include <cstdio>
#include <cstring>

namespace tools {

// The usage's first line names the tool: "Usage: TOOL ...".
struct Usage {
  const char* tool;
  const char* text;  // from "Usage:" on, ending in a newline
};

// True when the arguments before any "--" ask for the help or the version,
// which is then printed.
inline bool AnswerHelp(int argc, char** argv, const Usage& usage) {
  for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(usage.text, stdout);
      return true;
    }
    if (!std::strcmp(argv[i], "--version") || !std::strcmp(argv[i], "-V")) {
      std::printf("%s %s\n", usage.tool, DORVIK_VERSION);
      return true;
    }
  }
  return false;
}

inline int UsageError(const Usage& usage) {
  std::fputs(usage.text, stderr);
  std::fprintf(stderr, "Try '%s --help'.\n", usage.tool);
  return 2;
}

}  // namespace tools
