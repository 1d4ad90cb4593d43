// Little-endian numbers in bytes, as bitmap files, resources and recordings
// hold them: read or written at an offset, or appended to a byte vector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace le {

inline uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t Get32(const uint8_t* p) { return Get16(p) | uint32_t{Get16(p + 2)} << 16; }

inline void Put16(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
inline void Put32(uint8_t* p, uint32_t value) {
  Put16(p, value);
  Put16(p + 2, value >> 16);
}

// At an offset of a container of bytes (std::vector<uint8_t>, std::string);
// an offset past its end throws std::out_of_range.
template <class Bytes>
const uint8_t* At(const Bytes& bytes, size_t at, size_t width) {
  if (at > bytes.size() || bytes.size() - at < width) throw std::out_of_range("little-endian field");
  return reinterpret_cast<const uint8_t*>(bytes.data()) + at;
}
template <class Bytes>
uint16_t Get16(const Bytes& bytes, size_t at) {
  return Get16(At(bytes, at, 2));
}
template <class Bytes>
uint32_t Get32(const Bytes& bytes, size_t at) {
  return Get32(At(bytes, at, 4));
}
template <class Bytes>
void Put16(Bytes& bytes, size_t at, uint32_t value) {
  Put16(const_cast<uint8_t*>(At(bytes, at, 2)), value);
}
template <class Bytes>
void Put32(Bytes& bytes, size_t at, uint32_t value) {
  Put32(const_cast<uint8_t*>(At(bytes, at, 4)), value);
}

// Appended to the end.
inline void Put16(std::vector<uint8_t>& bytes, uint32_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}
inline void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
  Put16(bytes, value);
  Put16(bytes, value >> 16);
}

}  // namespace le
