#include "gdi/rgb_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace gdi {
namespace {

static_assert(std::endian::native == std::endian::little, "pixels are stored as host words");

// One word store a pixel and no branch, which the compiler vectorises.
void PlainRow(const uint8_t* row, int width, uint8_t* out) {
  for (int x = 0; x < width; ++x, row += 3, out += 2) {
    uint16_t v = static_cast<uint16_t>((row[2] >> 3) << 11 | (row[1] >> 2) << 5 | row[0] >> 3);
    std::memcpy(out, &v, 2);
  }
}

// The colours of 5-6-5 pixels, `bytes` (3 or 4) a pixel.
void PlainColours(const uint8_t* row, int width, int bytes, uint8_t* out) {
  for (int x = 0; x < width; ++x, row += 2, out += bytes) {
    uint32_t p = row[0] | row[1] << 8, r = p >> 11, g = p >> 5 & 0x3F, b = p & 0x1F;
    out[0] = static_cast<uint8_t>(b << 3 | b >> 2);
    out[1] = static_cast<uint8_t>(g << 2 | g >> 4);
    out[2] = static_cast<uint8_t>(r << 3 | r >> 2);
    if (bytes == 4) out[3] = 0;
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

// The byte orders that place, for 32 pixels, the bytes of their words of
// green << 8 | blue (0 to 63) and of red (64 to 127) as bytes (3 or 4) a
// pixel: blue, green, red and, on 4, the red word's zero high byte.
struct Scatter {
  alignas(64) uint8_t first[64]{};
  alignas(64) uint8_t second[64]{};
  constexpr explicit Scatter(int bytes) {
    for (int k = 0; k < 32 * bytes && k < 128; ++k) {
      int p = k / bytes, c = k % bytes;
      uint8_t from = static_cast<uint8_t>(c < 2 ? 2 * p + c : 64 + 2 * p + (c - 2));
      (k < 64 ? first[k] : second[k - 64]) = from;
    }
  }
};
constexpr Scatter kScatter3(3), kScatter4(4);

// The constant whose ternary logic takes bits of a where c has them, else b's.
constexpr int kBlend = 0xE4;

// 32 pixels at a time: each word widened in place into green << 8 | blue and
// into red, by shifts and bitwise blends, and the bytes of both permuted into
// the row's. The last, partial, piece is read and written through masks.
VECTOR_TARGET void VectorColours(const uint8_t* row, int width, int bytes, uint8_t* out) {
  const Scatter& scatter = bytes == 3 ? kScatter3 : kScatter4;
  const __m512i first = _mm512_load_si512(scatter.first);
  const __m512i second = _mm512_load_si512(scatter.second);
  const __m512i highSix = _mm512_set1_epi16(static_cast<short>(0xFC00));
  const __m512i highFive = _mm512_set1_epi16(0x00F8), highByte = _mm512_set1_epi16(0xFF00);
  for (int x = 0; x < width; x += 32, row += 64, out += 32 * bytes) {
    int n = width - x < 32 ? width - x : 32;
    __m512i w = _mm512_maskz_loadu_epi8(FirstBytes(2 * n), row);
    // Green: its six bits at the top of the high byte and its top two below.
    __m512i g = _mm512_ternarylogic_epi32(_mm512_slli_epi16(w, 5), _mm512_srli_epi16(w, 1), highSix,
                                          kBlend);
    // Blue: its five bits at the top of the low byte and its top three below.
    __m512i b = _mm512_ternarylogic_epi32(_mm512_slli_epi16(w, 3), _mm512_srli_epi16(w, 2),
                                          highFive, kBlend);
    __m512i gb = _mm512_ternarylogic_epi32(g, b, highByte, kBlend);
    // Red: its five bits at the top of the low byte, its top three below, and
    // a zero high byte.
    __m512i r = _mm512_ternarylogic_epi32(_mm512_srli_epi16(w, 8), _mm512_srli_epi16(w, 13),
                                          highFive, kBlend);
    _mm512_mask_storeu_epi8(out, FirstBytes(bytes * n), _mm512_permutex2var_epi8(gb, first, r));
    _mm512_mask_storeu_epi8(out + 64, FirstBytes(bytes * n - 64),
                            _mm512_permutex2var_epi8(gb, second, r));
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
                 RgbRowMethod method) {
#if defined(__x86_64__)
  if (method == RgbRowMethod::kVector && VectorAvailable())
    return VectorRow(row, width, streamed, out);
#endif
  PlainRow(row, width, out);
}

void Rgb565RowToColours(const uint8_t* row, int width, int bits, uint8_t* out,
                        RgbRowMethod method) {
#if defined(__x86_64__)
  if (method == RgbRowMethod::kVector && VectorAvailable())
    return VectorColours(row, width, bits / 8, out);
#endif
  PlainColours(row, width, bits / 8, out);
}

}  // namespace gdi
