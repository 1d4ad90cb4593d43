// The two unpackers of the picture container: a run-length coding of 32-bit
// units with a table of frequent values, and LZSS with a persistent ring.
//
// Both trust the stream's structure but never its sizes: they stop at the end
// of the input block and when the output block is full, whichever comes
// first, and what was not written stays as it was.
#include "picture/picture.h"

BYTE abLzssRing[LZSS_RING_SIZE];

// Stores up to four bytes of one unit; returns the bytes the output still had.
static LONG PutUnit(BYTE* lpOut, LONG lAt, LONG lOutSize, const BYTE* lpUnit) {
  LONG i;
  for (i = 0; i < 4 && lAt + i < lOutSize; i++) lpOut[lAt + i] = lpUnit[i];
  return i;
}

int16_t DecodeRunTable(BYTE* lpOut, LONG lOutSize, const BYTE* lpIn, LONG lInSize,
                       const BYTE* lpTable) {
  LONG p = 0;
  LONG n = 0;  // bytes written
  while (p < lInSize && n < lOutSize) {
    BYTE c = lpIn[p];
    if (c == 0) break;
    if (c & 0x80) {
      LONG count = c & 0x7F;
      if (p + 1 + 4 * count > lInSize) break;  // literal run cut off by the input's end
      for (LONG k = 0; k < count && n < lOutSize; k++)
        n += PutUnit(lpOut, n, lOutSize, lpIn + p + 1 + 4 * k);
      p += 1 + 4 * count;
      continue;
    }
    LONG u = 1;
    LONG index = c & 0x0F;
    if (index == 0x0F) {
      if (p + u >= lInSize) break;
      index = lpIn[p + u];
      u++;
    }
    LONG count = (c & 0x70) >> 4;
    if ((c & 0x70) == 0x70) {
      if (p + u >= lInSize) break;
      count = lpIn[p + u];
      u++;
    }
    for (LONG k = 0; k < count && n < lOutSize; k++)
      n += PutUnit(lpOut, n, lOutSize, lpTable + 4 * index);
    p += u;
  }
  return 0;
}

LONG DecodeLzss(const BYTE* lpIn, BYTE* lpOut, LONG lInSize, LONG lOutSize) {
  for (int i = 0; i < LZSS_RING_SIZE - LZSS_MAX_MATCH; i++) abLzssRing[i] = 0;
  LONG r = LZSS_RING_START;
  LONG p = 0;
  LONG n = 0;
  WORD flags = 0;
  while (n < lOutSize) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (p >= lInSize) break;
      flags = (WORD)(lpIn[p++] | 0xFF00);
    }
    if (flags & 1) {
      if (p >= lInSize) break;
      BYTE b = lpIn[p++];
      lpOut[n++] = b;
      abLzssRing[r] = b;
      r = (r + 1) & 0xFFF;
      continue;
    }
    if (p + 1 >= lInSize) break;  // a match needs both of its bytes
    LONG pos = lpIn[p] | ((lpIn[p + 1] & 0xF0) << 4);
    LONG len = (lpIn[p + 1] & 0x0F) + LZSS_MIN_MATCH;
    p += 2;
    for (LONG k = 0; k < len && n < lOutSize; k++) {
      BYTE b = abLzssRing[(pos + k) & 0xFFF];
      lpOut[n++] = b;
      abLzssRing[r] = b;
      r = (r + 1) & 0xFFF;
    }
  }
  return n;
}
