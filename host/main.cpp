// The `dorvik` command: a run of the system with Dorvik and its host.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "host/options.h"
#include "host/script.h"
#include "host/session.h"

namespace {

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "dorvik: %s\nTry 'dorvik --help'.\n", reason.c_str());
  return 2;
}

bool ReadScript(const std::string& path, std::string* text) {
  if (path == "-") {
    *text = std::string(std::istreambuf_iterator<char>(std::cin), {});
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream all;
  all << in.rdbuf();
  *text = all.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  host::Options options;
  std::string error;
  switch (host::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    case host::Parsed::Help:
      std::fputs(host::UsageText(), stdout);
      return 0;
    case host::Parsed::Version:
      std::fputs(host::VersionText(), stdout);
      return 0;
    case host::Parsed::Error:
      return UsageError(error);
    case host::Parsed::Run:
      break;
  }
  std::vector<host::Step> steps;
  if (options.script) {
    std::string text;
    if (!ReadScript(*options.script, &text)) return UsageError("cannot read " + *options.script);
    if (!host::ParseScript(text, &steps, &error)) return UsageError(*options.script + ": " + error);
  } else {
    // The demo scene loads its next scene by name from the working directory.
    if (!options.file && options.workDir.empty()) options.workDir = DORVIK_SAMPLES_DIR;
    steps = host::ShowFileSteps(options);
  }
  try {
    return host::RunSession(options, std::move(steps));
  } catch (const std::exception& e) {
    // The platform cannot start, for example without its system font.
    std::fprintf(stderr, "dorvik: %s\n", e.what());
    return 2;
  }
}
