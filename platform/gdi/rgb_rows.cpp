#include "gdi/rgb_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "gdi/surface.h"

namespace gdi {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are stored as host words");

// One word store a pixel and no branch, which the compiler vectorises.
void PlainRow(const uint8_t* row, int width, uint8_t* out) {
  for (int x = 0; x < width; ++x, row += 3, out += 2) {
    auto v = static_cast<uint16_t>(Pixel565(row[2], row[1], row[0]));
    std::memcpy(out, &v, 2);
  }
}

// The colour of a 5-6-5 pixel as blue | green << 8 | red << 16, each field
// moved to the top of its byte and its top bits repeated below it.
uint32_t Widened(uint32_t p) {
  uint32_t v = (p & 0xF800) << 8 | (p & 0x07E0) << 5 | (p & 0x001F) << 3;
  return v | (v >> 5 & 0x070007) | (v >> 6 & 0x000300);
}

// The colours of 5-6-5 pixels, Bytes (3 or 4) a pixel: 64 at a time widened
// into words (a loop the compiler vectorises), whose first Bytes bytes are
// then stored, on 3 four pixels in 12 bytes at a time.
template <int Bytes>
void PlainColours(const uint8_t* row, int width, uint8_t* out) {
  uint32_t wide[64];
  for (int x = 0; x < width; x += 64, row += 128) {
    int n = std::min(width - x, 64), i = 0;
    for (int k = 0; k < n; ++k) {
      uint16_t p;
      std::memcpy(&p, row + 2 * k, 2);
      wide[k] = Widened(p);
    }
    if constexpr (Bytes == 3) {
      for (; i + 4 <= n; i += 4, out += 12) {
        uint64_t low = wide[i] | uint64_t{wide[i + 1]} << 24 | uint64_t{wide[i + 2]} << 48;
        uint32_t high = wide[i + 2] >> 16 | wide[i + 3] << 8;
        std::memcpy(out, &low, 8);
        std::memcpy(out + 8, &high, 4);
      }
    }
    for (; i < n; ++i, out += Bytes) std::memcpy(out, &wide[i], Bytes);
  }
}

#if defined(__x86_64__)
// The byte orders that gather, for the words of 32 pixels out of their 96
// bytes, blue and green (low) and green and red (high).
struct Gather {
  alignas(64) uint8_t low[64]{};
  alignas(64) uint8_t high[64]{};
  constexpr Gather() {
    for (int p = 0; p < 32; ++p) {
      low[2 * p] = static_cast<uint8_t>(3 * p), low[2 * p + 1] = static_cast<uint8_t>(3 * p + 1);
      high[2 * p] = static_cast<uint8_t>(3 * p + 1);
      high[2 * p + 1] = static_cast<uint8_t>(3 * p + 2);
    }
  }
};
constexpr Gather kGather;

// 32 pixels at a time: their bytes in two vectors (the second half full),
// permuted into words of green << 8 | blue and red << 8 | green, whose bits
// are then shifted into place and masked.
VECTOR_TARGET void VectorRow(const uint8_t* row, int width, bool streamed, uint8_t* out) {
  const __m512i low = _mm512_load_si512(kGather.low), high = _mm512_load_si512(kGather.high);
  const __m512i red = _mm512_set1_epi16(static_cast<short>(0xF800));
  const __m512i green = _mm512_set1_epi16(0x07E0), blue = _mm512_set1_epi16(0x001F);
  for (int x = 0; x < width; x += 32, row += 96, out += 64) {
    int n = width - x < 32 ? width - x : 32;
    __m512i first = _mm512_maskz_loadu_epi8(FirstBytes(3 * n), row);
    __m512i second = _mm512_maskz_loadu_epi8(FirstBytes(3 * n - 64), row + 64);
    __m512i gb = _mm512_permutex2var_epi8(first, low, second);
    __m512i rg = _mm512_permutex2var_epi8(first, high, second);
    __m512i words =
        _mm512_or_si512(_mm512_and_si512(rg, red),
                        _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi16(gb, 5), green),
                                        _mm512_and_si512(_mm512_srli_epi16(gb, 3), blue)));
    if (streamed && n == 32 && reinterpret_cast<uintptr_t>(out) % 64 == 0)
      _mm512_stream_si512(reinterpret_cast<__m512i*>(out), words);
    else
      _mm512_mask_storeu_epi8(out, FirstBytes(2 * n), words);
  }
  if (streamed) _mm_sfence();  // the streamed lines are ordered before what follows
}

// How 64 pixels (128 bytes of words) become 64 * Bytes bytes of colours
// (Bytes 3 or 4). Out vector v first gathers into each 64-bit lane the (at
// most 4) words its 8 bytes come from (`words`; the bytes not in `used` are
// 0). Each byte is then made of two 8-bit windows of its lane: one with the
// field at its top (`high`), one with the field's top bits at its bottom
// (`low`), joined where `top` has bits. The zero fourth byte of a pixel on 4
// is a window of its lane's empty upper half.
template <int Bytes>
struct Widening {
  alignas(64) uint8_t words[Bytes][64]{};
  alignas(64) uint8_t high[Bytes][64]{};
  alignas(64) uint8_t low[Bytes][64]{};
  alignas(64) uint8_t top[Bytes][64]{};
  __mmask64 used[Bytes]{};  // the bytes of `words` that hold a word, the others 0
  constexpr Widening() {
    constexpr int kOffset[3] = {0, 5, 11}, kWidth[3] = {5, 6, 5};  // blue, green, red
    for (int v = 0; v < Bytes; ++v)
      for (int lane = 0; lane < 8; ++lane) {
        int start = 64 * v + 8 * lane, first = start / Bytes, last = (start + 7) / Bytes;
        for (int i = 0; i < 8; ++i) {
          int at = 8 * lane + i, pixel = first + i / 2;
          words[v][at] = static_cast<uint8_t>(2 * pixel + i % 2);
          if (pixel <= last) used[v] |= __mmask64{1} << at;
          int slot = (start + i) / Bytes - first, c = (start + i) % Bytes;
          if (c == 3) {
            high[v][at] = low[v][at] = 32, top[v][at] = 0xFF;
            continue;
          }
          int bits = 16 * slot + kOffset[c];
          high[v][at] = static_cast<uint8_t>((bits + kWidth[c] - 8) & 63);
          low[v][at] = static_cast<uint8_t>(bits + 2 * kWidth[c] - 8);
          top[v][at] = static_cast<uint8_t>(0xFF << (8 - kWidth[c]));
        }
      }
  }
};
template <int Bytes>
constexpr Widening<Bytes> kWidening{};

// The constant whose ternary logic takes bits of a where c has them, else b's.
constexpr int kBlend = 0xE4;

// The 8-bit windows of the 64-bit lanes that starts gives, a byte each. (The
// zero-masking form, all bytes kept: g++ 12's plain form warns of its
// undefined source.)
VECTOR_TARGET inline __m512i Windows(__m512i starts, __m512i lanes) {
  return _mm512_maskz_multishift_epi64_epi8(~__mmask64{0}, starts, lanes);
}

// 64 pixels at a time, each out vector by a byte permute, two multishifts
// and a blend; the last, partial, piece is read and written through masks.
template <int Bytes>
VECTOR_TARGET void VectorColours(const uint8_t* row, int width, uint8_t* out) {
  const Widening<Bytes>& table = kWidening<Bytes>;
  for (int x = 0; x < width; x += 64, row += 128, out += 64 * Bytes) {
    int n = width - x < 64 ? width - x : 64;
    __m512i first = _mm512_maskz_loadu_epi8(FirstBytes(2 * n), row);
    __m512i second = _mm512_maskz_loadu_epi8(FirstBytes(2 * n - 64), row + 64);
    for (int v = 0; v < Bytes; ++v) {
      __m512i lanes = _mm512_maskz_permutex2var_epi8(table.used[v], first,
                                                     _mm512_load_si512(table.words[v]), second);
      __m512i high = Windows(_mm512_load_si512(table.high[v]), lanes);
      __m512i low = Windows(_mm512_load_si512(table.low[v]), lanes);
      __m512i colours =
          _mm512_ternarylogic_epi32(high, low, _mm512_load_si512(table.top[v]), kBlend);
      _mm512_mask_storeu_epi8(out + 64 * v, FirstBytes(Bytes * n - 64 * v), colours);
    }
  }
}
#endif

}  // namespace

void RgbRowTo888(const uint8_t* row, int width, [[maybe_unused]] bool streamed, uint8_t* out) {
  size_t bytes = static_cast<size_t>(std::max(width, 0)) * 3;
#if defined(__x86_64__)
  if (streamed && bytes >= 64) {
    size_t head = (16 - reinterpret_cast<uintptr_t>(out) % 16) % 16;
    std::memcpy(out, row, head);
    size_t at = head;
    for (; at + 16 <= bytes; at += 16)
      _mm_stream_si128(reinterpret_cast<__m128i*>(out + at),
                       _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + at)));
    std::memcpy(out + at, row + at, bytes - at);
    _mm_sfence();  // the streamed pieces are ordered before what follows
    return;
  }
#endif
  std::memcpy(out, row, bytes);
}

void RgbRowTo565(const uint8_t* row, int width, [[maybe_unused]] bool streamed, uint8_t* out,
                 [[maybe_unused]] VectorMethod method) {
#if defined(__x86_64__)
  if (UsableMethod(method) == VectorMethod::kVector) return VectorRow(row, width, streamed, out);
#endif
  PlainRow(row, width, out);
}

void Rgb565RowToColours(const uint8_t* row, int width, int bits, uint8_t* out,
                        [[maybe_unused]] VectorMethod method) {
#if defined(__x86_64__)
  if (UsableMethod(method) == VectorMethod::kVector)
    return bits == 24 ? VectorColours<3>(row, width, out) : VectorColours<4>(row, width, out);
#endif
  bits == 24 ? PlainColours<3>(row, width, out) : PlainColours<4>(row, width, out);
}

}  // namespace gdi
