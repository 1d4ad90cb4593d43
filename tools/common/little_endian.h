// Little-endian numbers appended to bytes, as bitmap files hold them.
#pragma once

#include <cstdint>
#include <vector>

namespace tools {

inline void Put16(std::vector<uint8_t>& bytes, uint32_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}

inline void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
  Put16(bytes, value);
  Put16(bytes, value >> 16);
}

}  // namespace tools
