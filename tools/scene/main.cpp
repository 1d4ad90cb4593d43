// dorvik-scene: draws the demo scene and writes its pictures and scripts.
//
//   dorvik-scene --picpack PATH/dorvik-picpack [--cases] OUTDIR
//
// Every picture is drawn here from code in one shared 8-bit palette; the ones
// that carry a placement or are packed become picture containers through
// dorvik-picpack. The entry script is OUTDIR/demo.rud. With --cases it writes
// the pictures and scripts of the end-to-end animation cases instead, one
// folder each (OUTDIR is then tests/e2e/cases).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cases.h"
#include "scenes.h"
#include "tools/common/usage.h"

namespace {

const tools::Usage kUsage = {
    "dorvik-scene",
    "Usage: dorvik-scene --picpack PATH/dorvik-picpack [--cases] OUTDIR\n"
    "Draws the demo scene (or, with --cases, the pictures of the test cases) into OUTDIR.\n"};

}  // namespace

int main(int argc, char** argv) {
  if (tools::AnswerHelp(argc, argv, kUsage)) return 0;
  std::string picpack, outDir;
  bool cases = false;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i];
    if (arg == "--picpack" && i + 1 < argc)
      picpack = argv[++i];
    else if (arg == "--cases")
      cases = true;
    else if (outDir.empty() && arg[0] != '-')
      outDir = arg;
    else
      outDir.clear(), i = argc;
  }
  if (picpack.empty() || outDir.empty()) return tools::UsageError(kUsage);
  scene::Output out{outDir, picpack, {}};
  if (cases)
    scene::DrawCases(out);
  else
    scene::DrawDemo(out);
  scene::WriteAll(out);
  return 0;
}
