// The two unpackers of the picture container: a run-length coding of 32-bit
// units with a table of frequent values, and LZSS with a persistent ring.
//
// Both trust the stream's structure but never its sizes: they stop at the end
// of the input block and when the output block is full, whichever comes
// first, and what was not written stays as it was.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "picture/picture.h"

BYTE abLzssRing[LZSS_RING_SIZE];

namespace {

// Copies a literal run (the blocks never overlap): 16 bytes at a time, the
// last 16 overlapping the ones before; a run shorter than 16 byte by byte.
void CopyUnits(BYTE* out, const BYTE* in, LONG bytes) {
  if (bytes < 16) {
    for (LONG i = 0; i < bytes; i++) out[i] = in[i];
    return;
  }
  LONG i = 0;
  for (; i + 16 <= bytes; i += 16) std::memcpy(out + i, in + i, 16);
  if (i < bytes) std::memcpy(out + bytes - 16, in + bytes - 16, 16);
}

// Writes `bytes` bytes of the 4-byte unit repeated (the last unit may be cut
// at the output's end): 16 bytes at a time, the last 16 overlapping the ones
// before when the run is not a whole number of them.
void FillUnits(BYTE* out, const BYTE* unit, LONG bytes) {
  uint32_t four;
  std::memcpy(&four, unit, 4);
  const uint64_t eight = uint64_t{four} << 32 | four;
  LONG i = 0;
  if (bytes >= 16 && bytes % 4 == 0) {
    for (; i + 16 <= bytes; i += 16) {
      std::memcpy(out + i, &eight, 8);
      std::memcpy(out + i + 8, &eight, 8);
    }
    if (i < bytes) {
      std::memcpy(out + bytes - 16, &eight, 8);
      std::memcpy(out + bytes - 8, &eight, 8);
    }
    return;
  }
  for (; i + 4 <= bytes; i += 4) std::memcpy(out + i, &four, 4);
  for (; i < bytes; i++) out[i] = unit[i & 3];
}

}  // namespace

// Each command is bounds-checked once: the bytes it writes are the smaller of
// its own and what the output has left, stored by one copy or one fill.
int16_t DecodeRunTable(BYTE* lpOut, LONG lOutSize, const BYTE* lpIn, LONG lInSize,
                       const BYTE* lpTable) {
  LONG p = 0;
  LONG n = 0;  // bytes written
  while (p < lInSize && n < lOutSize) {
    BYTE c = lpIn[p];
    if (c == 0) break;
    if (c & 0x80) {
      LONG units = c & 0x7F;
      if (units * 4 > lInSize - p - 1) break;  // literal run cut off by the input's end
      LONG bytes = std::min(units * 4, lOutSize - n);
      CopyUnits(lpOut + n, lpIn + p + 1, bytes);
      n += bytes;
      p += 1 + 4 * units;
      continue;
    }
    LONG u = 1;
    LONG index = c & 0x0F;
    if (index == 0x0F) {
      if (p + u >= lInSize) break;
      index = lpIn[p + u];
      u++;
    }
    LONG units = (c & 0x70) >> 4;
    if ((c & 0x70) == 0x70) {
      if (p + u >= lInSize) break;
      units = lpIn[p + u];
      u++;
    }
    LONG bytes = std::min(units * 4, lOutSize - n);
    FillUnits(lpOut + n, lpTable + 4 * index, bytes);
    n += bytes;
    p += u;
  }
  return 0;
}

// DecodeLzss writes straight into the output and leaves the ring alone until
// it returns. The ring position that output byte i goes to is (4078 + i) AND
// 0xFFF, so a match at ring position pos, taken when n bytes are out, starts
// `distance` bytes back in the output, with distance = (4078 + n - pos) AND
// 0xFFF, or 4096 for 0. A source that lies before this call's first byte is
// read from the ring as the call found it: cleared below 4078, the previous
// call's last bytes above. At the end the ring gets the last 4096 bytes (or
// fewer) of this call's output at their positions, which is what writing each
// byte to the ring as it came out would have left.
namespace {

constexpr LONG kRingMask = LZSS_RING_SIZE - 1;
constexpr LONG kGroupOutput = 8 * LZSS_MAX_MATCH;  // most a flag byte's items write
constexpr LONG kGroupInput = 8 * 2;                // most they read after the flag byte

// The ring position of output byte n, in unsigned arithmetic as n may be near
// the largest LONG.
LONG RingPosition(LONG n) {
  return static_cast<LONG>((LZSS_RING_START + static_cast<uint32_t>(n)) & kRingMask);
}

LONG MatchDistance(LONG n, LONG pos) {
  LONG d = (RingPosition(n) - pos) & kRingMask;
  return d ? d : LZSS_RING_SIZE;
}

// Copies `len` bytes from `distance` back, one after the other, reading what
// lies before the output from the ring.
void CopyCarefully(BYTE* out, LONG n, LONG distance, LONG len) {
  for (LONG k = 0; k < len; k++) {
    LONG from = n + k - distance;
    out[n + k] = from >= 0 ? out[from] : abLzssRing[(LZSS_RING_START + from) & kRingMask];
  }
}

template <size_t N>
void Move(BYTE* to, const BYTE* from) {
  std::memcpy(to, from, N);
}

// A match of 3 to 18 bytes whose source lies in the output. Sources at least
// `len` back do not overlap what the match writes: they are copied as wholes
// of 2, 4, 8 or 16 bytes (loaded before stored, overlapping each other).
// Sources nearer repeat with the distance as their period.
void CopyMatch(BYTE* out, LONG n, LONG distance, LONG len) {
  BYTE* to = out + n;
  const BYTE* from = to - distance;
  if (distance >= len) {
    BYTE a[16], b[8];
    if (len > 16) {
      std::memcpy(a, from, 16), std::memcpy(b, from + len - 8, 8);
      Move<16>(to, a), Move<8>(to + len - 8, b);
    } else if (len >= 8) {
      std::memcpy(a, from, 8), std::memcpy(b, from + len - 8, 8);
      Move<8>(to, a), Move<8>(to + len - 8, b);
    } else if (len >= 4) {
      std::memcpy(a, from, 4), std::memcpy(b, from + len - 4, 4);
      Move<4>(to, a), Move<4>(to + len - 4, b);
    } else {
      std::memcpy(a, from, 2), b[0] = from[2];
      Move<2>(to, a), to[2] = b[0];
    }
  } else if (distance >= 8) {
    // Overlapping by a period of 8 or more: each 8 bytes read were written
    // before, by this match or earlier; the last 8 overlap the ones before.
    BYTE a[8];
    LONG k = 0;
    for (; k + 8 <= len; k += 8) std::memcpy(a, from + k, 8), Move<8>(to + k, a);
    if (k < len) std::memcpy(a, from + len - 8, 8), Move<8>(to + len - 8, a);
  } else if (distance == 1) {
    std::memset(to, from[0], static_cast<size_t>(len));
  } else {
    for (LONG k = 0; k < len; k++) to[k] = from[k];
  }
}

// Hands the ring the bytes this call wrote, as if each had gone through it.
void KeepInRing(const BYTE* out, LONG n) {
  if (n == 0) return;  // the output may be no block at all
  LONG kept = std::min<LONG>(n, LZSS_RING_SIZE);
  LONG first = n - kept;
  LONG at = RingPosition(first);
  LONG head = std::min(kept, LZSS_RING_SIZE - at);
  std::memcpy(abLzssRing + at, out + first, static_cast<size_t>(head));
  std::memcpy(abLzssRing, out + first + head, static_cast<size_t>(kept - head));
}

// One flag byte's items near either end: each checks what is left, and a
// match is cut where the output is full. False when the input ran out.
bool DecodeGroupCarefully(unsigned flags, const BYTE* in, BYTE* out, LONG& p, LONG& n, LONG inSize,
                          LONG outSize) {
  for (int item = 0; item < 8 && n < outSize; item++, flags >>= 1) {
    if (flags & 1) {
      if (p >= inSize) return false;
      out[n++] = in[p++];
      continue;
    }
    if (p + 1 >= inSize) return false;  // a match needs both of its bytes
    LONG pos = in[p] | ((in[p + 1] & 0xF0) << 4);
    LONG len = std::min((in[p + 1] & 0x0F) + LZSS_MIN_MATCH, outSize - n);
    p += 2;
    CopyCarefully(out, n, MatchDistance(n, pos), len);
    n += len;
  }
  return true;
}

// One flag byte's items when all their bytes are there and the output has
// room for the longest they can write.
void DecodeGroup(unsigned flags, const BYTE* in, BYTE* out, LONG& p, LONG& n) {
  if (flags == 0xFF) {  // eight literals
    std::memcpy(out + n, in + p, 8);
    n += 8, p += 8;
    return;
  }
  for (int item = 0; item < 8; item++, flags >>= 1) {
    if (flags & 1) {
      out[n++] = in[p++];
      continue;
    }
    LONG pos = in[p] | ((in[p + 1] & 0xF0) << 4);
    LONG len = (in[p + 1] & 0x0F) + LZSS_MIN_MATCH;
    p += 2;
    LONG distance = MatchDistance(n, pos);
    if (distance <= n)
      CopyMatch(out, n, distance, len);
    else
      CopyCarefully(out, n, distance, len);
    n += len;
  }
}

}  // namespace

LONG DecodeLzss(const BYTE* lpIn, BYTE* lpOut, LONG lInSize, LONG lOutSize) {
  std::memset(abLzssRing, 0, LZSS_RING_SIZE - LZSS_MAX_MATCH);
  LONG p = 0;
  LONG n = 0;
  while (n < lOutSize && p < lInSize) {
    unsigned flags = lpIn[p++];
    if (lInSize - p >= kGroupInput && lOutSize - n >= kGroupOutput)
      DecodeGroup(flags, lpIn, lpOut, p, n);
    else if (!DecodeGroupCarefully(flags, lpIn, lpOut, p, n, lInSize, lOutSize))
      break;
  }
  KeepInRing(lpOut, n);
  return n;
}
