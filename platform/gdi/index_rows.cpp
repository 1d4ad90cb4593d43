#include "gdi/index_rows.h"

#include <algorithm>

#include "gdi/surface.h"

namespace gdi {
namespace {

template <int Bpp>
void PlainRow(const std::array<uint32_t, 256>& pixels, const uint8_t* row, int width,
              uint8_t* out) {
  for (int x = 0; x < width; ++x, out += Bpp) StorePixel<Bpp>(out, pixels[row[x]]);
}

#if defined(__x86_64__)
// The byte orders that interleave the byte planes of 64 pixels into their
// Bpp * 64 bytes: byte j of output vector q is byte m = 64q + j, which is
// byte m % Bpp of pixel m / Bpp. Bytes 0 and 1 are picked from the planes'
// pair (index p, or 64 + p for byte 1), byte 2 from its own plane.
struct Interleave {
  alignas(64) uint8_t pair[3][64]{};
  alignas(64) uint8_t third[3][64]{};
  uint64_t thirdMask[3]{};
  constexpr explicit Interleave(int bpp) {
    for (int q = 0; q < bpp; ++q)
      for (int j = 0; j < 64; ++j) {
        int m = 64 * q + j, p = m / bpp, k = m % bpp;
        pair[q][j] = static_cast<uint8_t>(k == 1 ? 64 + p : p);
        third[q][j] = static_cast<uint8_t>(p);
        if (k == 2) thirdMask[q] |= uint64_t{1} << j;
      }
  }
};
constexpr Interleave kInterleave2(2), kInterleave3(3);

VECTOR_TARGET __m512i Load(const uint8_t* p) { return _mm512_load_si512(p); }

// 64 indexes at a time: each plane's 256 bytes are four vectors; the low 7
// bits of an index pick from two of them, its top bit which two.
template <int Bpp>
VECTOR_TARGET void VectorRow(const std::array<std::array<uint8_t, 256>, 3>& planes,
                             const uint8_t* row, int width, bool streamed, uint8_t* out) {
  __m512i table[Bpp][4];
  for (int k = 0; k < Bpp; ++k)
    for (int i = 0; i < 4; ++i) table[k][i] = Load(&planes[k][64 * i]);
  const Interleave& order = Bpp == 2 ? kInterleave2 : kInterleave3;
  __m512i pair[Bpp], third[Bpp];
  if constexpr (Bpp > 1)
    for (int q = 0; q < Bpp; ++q) pair[q] = Load(order.pair[q]), third[q] = Load(order.third[q]);
  for (int x = 0; x < width; x += 64, out += 64 * Bpp) {
    int n = std::min(64, width - x);
    __m512i index = _mm512_maskz_loadu_epi8(FirstBytes(n), row + x);
    __mmask64 high = _mm512_movepi8_mask(index);
    __m512i plane[Bpp];
    for (int k = 0; k < Bpp; ++k)
      plane[k] =
          _mm512_mask_blend_epi8(high, _mm512_permutex2var_epi8(table[k][0], index, table[k][1]),
                                 _mm512_permutex2var_epi8(table[k][2], index, table[k][3]));
    for (int q = 0; q < Bpp; ++q) {
      __m512i bytes = plane[0];
      if constexpr (Bpp >= 2) bytes = _mm512_permutex2var_epi8(plane[0], pair[q], plane[1]);
      if constexpr (Bpp == 3)
        bytes = _mm512_mask_permutexvar_epi8(bytes, order.thirdMask[q], third[q], plane[2]);
      uint8_t* at = out + 64 * q;
      if (streamed && n == 64 && reinterpret_cast<uintptr_t>(at) % 64 == 0)
        _mm512_stream_si512(reinterpret_cast<__m512i*>(at), bytes);
      else
        _mm512_mask_storeu_epi8(at, FirstBytes(n * Bpp - 64 * q), bytes);
    }
  }
  if (streamed) _mm_sfence();  // the streamed lines are ordered before what follows
}
#endif

}  // namespace

IndexRows::IndexRows(const std::array<uint32_t, 256>& pixels, int bytesPerPixel, bool streamed,
                     VectorMethod method)
    : pixels_(pixels),
      bytesPerPixel_(bytesPerPixel),
      streamed_(streamed),
      method_(UsableMethod(method)) {
  for (int k = 0; k < 3; ++k)
    for (int i = 0; i < 256; ++i) planes_[k][i] = static_cast<uint8_t>(pixels[i] >> 8 * k);
}

void IndexRows::Convert(const uint8_t* row, int width, uint8_t* out) const {
#if defined(__x86_64__)
  if (method_ == VectorMethod::kVector) {
    switch (bytesPerPixel_) {
      case 1:
        return VectorRow<1>(planes_, row, width, streamed_, out);
      case 2:
        return VectorRow<2>(planes_, row, width, streamed_, out);
      default:
        return VectorRow<3>(planes_, row, width, streamed_, out);
    }
  }
#endif
  switch (bytesPerPixel_) {
    case 1:
      return PlainRow<1>(pixels_, row, width, out);
    case 2:
      return PlainRow<2>(pixels_, row, width, out);
    default:
      return PlainRow<3>(pixels_, row, width, out);
  }
}

}  // namespace gdi
