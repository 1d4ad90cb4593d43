// The commands of dorvik-picpack. Each returns the exit status: 0 done, 1 a
// file could not be read, written or shown; errors are printed as
// "dorvik-picpack: FILE: reason".
#pragma once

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
// The whole file, or nothing with the system's reason.
std::optional<std::vector<uint8_t>> ReadWholeFile(const std::string& path, std::string* reason);
bool WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes,
                    std::string* reason);

}  // namespace picpack
