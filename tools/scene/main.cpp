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

int main(int argc, char** argv) {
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
  if (picpack.empty() || outDir.empty()) {
    std::fprintf(stderr, "usage: dorvik-scene --picpack PATH/dorvik-picpack [--cases] OUTDIR\n");
    return 2;
  }
  scene::Output out{outDir, picpack, {}};
  if (cases)
    scene::DrawCases(out);
  else
    scene::DrawDemo(out);
  scene::WriteAll(out);
  return 0;
}
