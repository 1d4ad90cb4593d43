// Rows of 8-bit colour indexes made into device pixels of 1, 2 or 3 bytes
// through a table of 256 pixel values, a whole row at a time.
#pragma once

#include <array>
#include <cstdint>

#include "gdi/vector512.h"

namespace gdi {

class IndexRows {
 public:
  // How the rows are converted: index by index, or 64 indexes at a time by
  // vector table lookups where the processor has them (x86-64 with AVX-512
  // VBMI). Both give the same bytes.
  enum class Method { kPlain, kVector };

  // pixels[i] is the device pixel of index i; its low bytesPerPixel bytes are
  // stored, lowest first. `streamed`: the rows written are many more than the
  // caches hold, so whole 64-byte lines go straight to memory (vector method).
  IndexRows(const std::array<uint32_t, 256>& pixels, int bytesPerPixel, bool streamed,
            Method method = VectorAvailable() ? Method::kVector : Method::kPlain);

  // Writes width pixels for the indexes row[0 .. width - 1] at out.
  void Convert(const uint8_t* row, int width, uint8_t* out) const;

 private:
  std::array<uint32_t, 256> pixels_;
  // planes_[k][i]: byte k of the pixel of index i.
  alignas(64) std::array<std::array<uint8_t, 256>, 3> planes_{};
  int bytesPerPixel_;
  bool streamed_;
  Method method_;
};

}  // namespace gdi
