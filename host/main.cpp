// The `dorvik` command: a run of the system with Dorvik and its host.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "host/control.h"
#include "host/options.h"
#include "host/script.h"
#include "host/session.h"
#include "host/show_file.h"

namespace {

int Failure(const std::string& reason) {
  std::fprintf(stderr, "dorvik: %s\n", reason.c_str());
  return 2;
}

// The whole of a script ("-": standard input), or the system's reason why not.
std::optional<std::string> ReadScript(const std::string& path, std::string* text) {
  FILE* in = path == "-" ? stdin : std::fopen(path.c_str(), "rb");
  if (!in) return std::strerror(errno);
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text->append(buffer, n);
  std::optional<std::string> problem;
  if (std::ferror(in)) problem = std::strerror(errno);
  if (in != stdin) std::fclose(in);
  return problem;
}

// A host drives the run live, on standard input and output or on a socket.
int RunControlled(const host::Options& options) {
  std::string error;
  std::unique_ptr<host::ControlChannel> channel =
      *options.control == "-" ? host::ControlChannel::Standard()
                              : host::ControlChannel::Serve(*options.control, &error);
  if (!channel) return Failure(error);
  host::ControlSource source(*channel);
  return host::RunSession(options, source,
                          [&](const std::string& line) { channel->WriteLine(line); });
}

int Run(int argc, char** argv) {
  host::Options options;
  if (std::optional<int> status =
          host::ParseOrAnswer(std::vector<std::string>(argv + 1, argv + argc), &options))
    return *status;
  std::string error;
  if (!host::CheckPaths(options, &error)) return Failure(error);
  if (options.control) return RunControlled(options);
  if (!options.script) {
    if (options.files.empty()) {
      std::optional<std::string> demo = host::DemoFolder(&error);
      if (!demo) return Failure(error);
      options.files = {*demo + "/demo.rud"};
      // The demo scene loads its next scene by name from the working directory.
      if (options.workDir.empty()) options.workDir = *demo;
    }
    return host::RunShowFile(options);
  }
  std::string text;
  if (auto problem = ReadScript(*options.script, &text))
    return Failure(*options.script + ": " + *problem);
  std::vector<host::Step> steps;
  if (!host::ParseScript(text, &steps, &error)) return Failure(*options.script + ": " + error);
  return host::RunSession(options, std::move(steps));
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    // The platform cannot start, for example without its system font, or
    // without the code page converter that checking the options already needs.
    return Failure(e.what());
  }
}
