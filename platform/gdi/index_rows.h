// Rows of 8-bit colour indexes made into device pixels of 1, 2 or 3 bytes
// through a table of 256 pixel values, a whole row at a time: index by index,
// or (the vector method) 64 indexes at a time by vector table lookups.
#pragma once

#include <array>
#include <cstdint>

#include "gdi/vector512.h"

namespace gdi {

class IndexRows {
 public:
  // pixels[i] is the device pixel of index i; its low bytesPerPixel bytes are
  // stored, lowest first. `streamed`: the rows written are many more than the
  // caches hold, so whole 64-byte lines go straight to memory (vector method).
  IndexRows(const std::array<uint32_t, 256>& pixels, int bytesPerPixel, bool streamed,
            VectorMethod method = UsableMethod());

  // Writes width pixels for the indexes row[0 .. width - 1] at out.
  void Convert(const uint8_t* row, int width, uint8_t* out) const;

 private:
  std::array<uint32_t, 256> pixels_;
  // planes_[k][i]: byte k of the pixel of index i.
  alignas(64) std::array<std::array<uint8_t, 256>, 3> planes_{};
  int bytesPerPixel_;
  [[maybe_unused]] bool streamed_;  // read by the vector method only (x86-64)
  VectorMethod method_;
};

}  // namespace gdi
