// The browser build's entry: a run of the system with Dorvik and the page's
// host, started by dorvik.js with the native command's options.
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "display/canvas.h"
#include "host/options.h"
#include "host/session.h"
#include "web/page_source.h"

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
    first = web::ShowFileSteps(options.files.front());
  }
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
