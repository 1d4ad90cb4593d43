// The commands of dorvik-picpack. Each returns the exit status: 0 done, 1 a
// file could not be read, written or shown; errors are printed as
// "dorvik-picpack: FILE: reason".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace picpack {

struct PackRequest {
  std::optional<int> method;  // none: the smallest of the three
  long x = 0, y = 0;
  std::string input, output;
};

int Pack(const PackRequest& request);
int Info(const std::vector<std::string>& files, bool json);
int Unpack(const std::string& input, const std::string& output);

// Reports "dorvik-picpack: FILE: reason" and returns 1.
int FileError(const std::string& file, const std::string& reason);
// The first bytes of an input file and its size.
struct Input {
  std::vector<uint8_t> head;
  uint64_t size = 0;
};
// Reads the first `count` bytes of a regular file (all of it when shorter);
// anything else, a FIFO or a device, is refused without waiting on it.
// Nothing, with the reason, when it cannot be read.
std::optional<Input> ReadInput(const std::string& path, uint64_t count, std::string* reason);
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string* reason);

}  // namespace picpack
