/*
 * Reads and writes whole files for the commands and prints their errors; failures come back with a
 * reason, which the caller passes to FileError.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands.h"

namespace picpack {

int FileError(const std::string& file, const std::string& reason) {
  std::fprintf(stderr, "dorvik-picpack: %s: %s\n", file.c_str(), reason.c_str());
  return 1;
}

std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, std::string* reason) {
  std::error_code ec;
  // Asked first because on POSIX systems a directory can be opened for reading without an error.
  if (std::filesystem::is_directory(path, ec)) {
    *reason = std::strerror(EISDIR);
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *reason = std::strerror(errno);
    return std::nullopt;
  }
  // The extra parentheses keep this from being parsed as a function declaration. An empty file
  // gives an empty vector, not a failure.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) {
    *reason = std::strerror(errno);
    return std::nullopt;
  }
  return bytes;
}

bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string* reason) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out)
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  // Closing here flushes the buffer while a failure can still be seen; the destructor would hide
  // it.
  if (out) out.close();
  if (!out) *reason = std::strerror(errno);
  return static_cast<bool>(out);
}

}  // namespace picpack
