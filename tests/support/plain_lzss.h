// The textbook LZSS decoder of the picture containers' format: flag bits from
// the lowest, 12-bit ring positions, lengths of 4 bits + 3, a ring of
// LZSS_RING_SIZE bytes written from LZSS_RING_START whose last LZSS_MAX_MATCH
// bytes are kept between calls. It writes at most outSize bytes and returns
// how many: the reference that DecodeLzss is tested and measured against.
#pragma once

#include <algorithm>

#include "picture/picture.h"

namespace testsupport {

inline LONG PlainLzss(const BYTE* in, LONG inSize, BYTE* out, LONG outSize, BYTE* ring) {
  std::fill(ring, ring + LZSS_RING_SIZE - LZSS_MAX_MATCH, 0);
  LONG p = 0, n = 0, r = LZSS_RING_START;
  unsigned flags = 0;
  auto put = [&](BYTE b) {
    out[n++] = b;
    ring[r] = b;
    r = (r + 1) & 0xFFF;
  };
  while (n < outSize) {
    if (((flags >>= 1) & 0x100) == 0) {
      if (p >= inSize) break;
      flags = in[p++] | 0xFF00u;
    }
    if (flags & 1) {
      if (p >= inSize) break;
      put(in[p++]);
      continue;
    }
    if (p + 1 >= inSize) break;
    LONG pos = in[p] | ((in[p + 1] & 0xF0) << 4), len = (in[p + 1] & 0x0F) + LZSS_MIN_MATCH;
    p += 2;
    for (LONG k = 0; k < len && n < outSize; k++) put(ring[(pos + k) & 0xFFF]);
  }
  return n;
}

}  // namespace testsupport
