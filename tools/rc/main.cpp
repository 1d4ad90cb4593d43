// dorvik-rc: compiles resource scripts into one C++ source file.
//   dorvik-rc --module NAME --symbol SYMBOL -o OUT.cpp [-I DIR]... SCRIPT.rc...
// The constants of the platform's headers (windows.h, found through -I) are
// known to every script. A fault is reported as "file:line: error: ..." and
// nothing is written.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "emit.h"
#include "tools/common/usage.h"
#include "rc_error.h"
#include "script.h"

namespace {

const tools::Usage kUsage = {
    "dorvik-rc",
    "Usage: dorvik-rc --module NAME --symbol SYMBOL -o OUT.cpp [-I DIR]... SCRIPT.rc...\n"
    "Compiles resource scripts into one C++ source file.\n"};

int Usage() { return tools::UsageError(kUsage); }

}  // namespace

int main(int argc, char** argv) {
  if (tools::AnswerHelp(argc, argv, kUsage)) return 0;
  std::string moduleName, symbol, output;
  std::vector<std::string> includes, scripts;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    bool hasValue = i + 1 < argc;
    if (a == "--module" && hasValue)
      moduleName = argv[++i];
    else if (a == "--symbol" && hasValue)
      symbol = argv[++i];
    else if (a == "-o" && hasValue)
      output = argv[++i];
    else if (a == "-I" && hasValue)
      includes.push_back(argv[++i]);
    else if (a.rfind("-I", 0) == 0 && a.size() > 2)
      includes.push_back(a.substr(2));
    else if (!a.empty() && a[0] == '-')
      return Usage();
    else
      scripts.push_back(a);
  }
  if (moduleName.empty() || symbol.empty() || output.empty() || scripts.empty()) return Usage();
  try {
    rc::Defines defines(includes);
    defines.IncludeHeader("windows.h", ".", false, "", 0);
    rc::Module module;
    for (const std::string& s : scripts) rc::ReadScript(s, defines, module);
    std::string source = rc::EmitModule(module, moduleName, symbol);
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    if (!(out << source) || !out.flush()) {
      std::fprintf(stderr, "%s: error: cannot write\n", output.c_str());
      return 1;
    }
  } catch (const rc::Error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
