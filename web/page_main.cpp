// The browser build's entry: a run of the system with Dorvik and the page's
// host, started by dorvik.js with the native command's options.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "display/canvas.h"
#include "host/options.h"
#include "host/show_file.h"
#include "host/session.h"
#include "web/page_source.h"
#include "win16/run.h"

// clang-format off
// Fetches a missing file of the folder the page serves from (dorvik.js,
// options.serverFolder) into the page's file system, the run waiting.
EM_JS(void, dorvik_fetch_missing, (const char* path), {
  return Asyncify.handleAsync(function() {
    return Module["dorvikPage"].fetchMissing(UTF8ToString(path));
  });
});
// clang-format on

namespace {

// The demo scene, in the page's file system.
constexpr const char* kDemo = "/dorvik/demo.rud";

int Run(const std::vector<std::string>& args) {
  host::Options options;
  if (std::optional<int> status = host::ParseOrAnswer(args, &options)) return *status;
  if (options.script || options.control || options.record || options.snapshot) {
    std::fprintf(stderr, "dorvik: the page takes its commands through Dorvik.command()\n");
    return 2;
  }
  options.control = "page";
  std::string error;
  if (!host::CheckPaths(options, &error)) {
    std::fprintf(stderr, "dorvik: %s\n", error.c_str());
    return 2;
  }
  std::vector<host::Step> first;
  if (!options.headless) {
    if (options.files.empty()) {
      options.files = {kDemo};
      // The demo scene loads its next scene by name from the working directory.
      if (options.workDir.empty()) options.workDir = "/dorvik";
    }
    first = host::ShowingSteps(options.files.front());
  }
  run::SetMissingFileFetcher([](const std::string& path) { dorvik_fetch_missing(path.c_str()); });
  web::PageSource source(std::move(first));
  return host::RunSession(options, source, web::SendEvent);
}

}  // namespace

// The page calls this once, asynchronously: it returns when the run ends.
extern "C" EMSCRIPTEN_KEEPALIVE int dorvik_run(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));  // after the program name
  } catch (const std::exception& e) {
    std::fprintf(stderr, "dorvik: %s\n", e.what());
    return 2;
  }
}
