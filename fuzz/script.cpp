// The script loader on whole scripts with their pictures. An input is a set
// of files: the script "s.rud" up to the first line "--file NAME", then each
// such line starts the file NAME (letters, digits, ".", "-" and "_", 13 at most). The
// script is shown through the load dispatcher, played for 1.2 seconds of
// virtual time (next scripts included), and the program is reset.
#include <cctype>

#include "harness.h"

static const std::string_view kMarker = "\n--file ";

static bool ValidName(std::string_view name) {
  if (name.empty() || name.size() > 13 || name == "reset.rud") return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_')
      return false;
  return true;
}

static void WriteFiles(std::string_view input) {
  std::string name = "s.rud";
  for (;;) {
    size_t marker = input.find(kMarker);
    if (ValidName(name)) fuzz::WriteScratch(name, input.substr(0, marker));
    if (marker == std::string_view::npos) return;
    input.remove_prefix(marker + kMarker.size());
    size_t end = input.find('\n');
    name = std::string(input.substr(0, end));
    if (end == std::string_view::npos) return;
    input.remove_prefix(end + 1);
  }
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartProgramPastFirstBox();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LeakCheck leaks;
  WriteFiles({reinterpret_cast<const char*>(data), size});
  LoadAndShowPicture(hMainWnd, fuzz::scratchDos.c_str(), "s.rud");
  fuzz::RunFor(1200);
  fuzz::ResetProgram();
  leaks.Verify();
  return 0;
}
