// The profile-string reader on a settings file of any bytes. The input is
// the section name, the key name and the buffer size (a byte) on its first
// three lines, then the file. The key is read, the section's keys and the
// section names listed, and the number read; the buffer is exactly as large
// as the reader is told.
#include <memory>

#include "harness.h"

static std::string_view TakeLine(std::string_view& input) {
  size_t end = input.find('\n');
  std::string_view line = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return line;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::StartProgram();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::LeakCheck leaks;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string section(TakeLine(input));
  std::string key(TakeLine(input));
  std::string_view sizeLine = TakeLine(input);
  int bufferSize = sizeLine.empty() ? 1 : static_cast<unsigned char>(sizeLine[0]) + 1;
  fuzz::WriteScratch("f.ini", input);
  std::string path = fuzz::ScratchDosPath("f.ini");
  auto buffer = std::make_unique<char[]>(static_cast<size_t>(bufferSize));
  int n = GetPrivateProfileString(section.c_str(), key.c_str(), "none", buffer.get(), bufferSize,
                                  path.c_str());
  if (n < 0 || n >= bufferSize || buffer[static_cast<size_t>(n)] != 0) std::abort();
  n = GetPrivateProfileString(section.c_str(), nullptr, "", buffer.get(), bufferSize, path.c_str());
  if (n < 0 || n >= bufferSize) std::abort();
  n = GetPrivateProfileString(nullptr, nullptr, "", buffer.get(), bufferSize, path.c_str());
  if (n < 0 || n >= bufferSize) std::abort();
  GetPrivateProfileInt(section.c_str(), key.c_str(), -1, path.c_str());
  fuzz::ClearScratch();
  leaks.Verify();
  return 0;
}
