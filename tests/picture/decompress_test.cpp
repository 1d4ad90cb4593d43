// The two unpackers: the documented examples, the command forms, the stops
// at the ends of the input and output blocks, and agreement with plain
// byte-at-a-time decoders on random and adversarial streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

#include "picture/picture.h"
#include "tests/support/plain_lzss.h"

namespace {

using Bytes = std::vector<BYTE>;
// Written takes this value as the end of the output, so expected bytes must not contain it. With
// CountingTable that rules out indexes 201 to 204, whose entries hold 0xCC; index 200 gives 0xC8
// to 0xCB and still works.
constexpr BYTE kFill = 0xCC;  // what the output holds before decoding

// A value table whose entry i holds the bytes i, i+1, i+2, i+3.
Bytes CountingTable() {
  Bytes table(PICTURE_TABLE_AREA, 0);
  for (int i = 0; i < 256; i++)
    for (int b = 0; b < 4; b++) table[4 * i + b] = static_cast<BYTE>(i + b);
  return table;
}

// Spells out what CountingTable yields for a list of indexes, one four-byte unit each: Units({2,
// 3}) is 2, 3, 4, 5, 3, 4, 5, 6.
Bytes Units(std::initializer_list<int> indexes) {
  Bytes out;
  for (int i : indexes)
    for (int b = 0; b < 4; b++) out.push_back(static_cast<BYTE>(i + b));
  return out;
}

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Hands back the whole block, untouched bytes included, so that callers can see where decoding
// stopped. The decoder must return 0 here even for input that breaks off in the middle of a
// command.
Bytes RunTable(const Bytes& input, LONG outSize, const Bytes& table = CountingTable()) {
  Bytes out(outSize, kFill);
  EXPECT_EQ(0, DecodeRunTable(out.data(), outSize, input.data(), static_cast<LONG>(input.size()),
                              table.data()));
  return out;
}

// The bytes written, that is the output up to the first untouched byte.
Bytes Written(const Bytes& out) {
  size_t n = 0;
  while (n < out.size() && out[n] != kFill) n++;
  return Bytes(out.begin(), out.begin() + n);
}

TEST(DecodeRunTable, DocumentedExample) {
  Bytes table(PICTURE_TABLE_AREA, 0);
  table[4] = 0x10, table[5] = 0x20, table[6] = 0x30, table[7] = 0x40;
  Bytes literal = {1, 2, 3, 4, 5, 6, 7, 8};
  // 0x31 repeats table entry 1 three times, 12 bytes; 0x82 copies two units, the 8 literal bytes;
  // 0x00 ends the stream.
  Bytes input = Concat(Concat({0x31, 0x82}, literal), {0x00});
  Bytes expected =
      Concat({0x10, 0x20, 0x30, 0x40, 0x10, 0x20, 0x30, 0x40, 0x10, 0x20, 0x30, 0x40}, literal);
  EXPECT_EQ(expected, Written(RunTable(input, 64, table)));
}

TEST(DecodeRunTable, CommandForms) {
  // A set top bit means a literal run of as many units as the low seven bits say. Otherwise bits 4
  // to 6 are the count and the low four bits the index; count 7 and index 15 are escapes to a byte
  // of their own, the index byte first. So 0x7F, 9, 2 writes entry 9 twice. Only a whole byte of 0
  // ends the stream: 0x02 has count 0 but decoding goes on behind it.
  struct Case {
    const char* what;
    Bytes input;
    Bytes expected;
  } cases[] = {
      {"end code first", {0x00, 0x11}, {}},
      {"empty literal run takes one byte", {0x80, 0x11, 0x00}, Units({1})},
      {"count byte", {0x70, 5, 0x00}, Units({0, 0, 0, 0, 0})},
      {"index and count bytes", {0x7F, 9, 2, 0x00}, Units({9, 9})},
      {"index byte", {0x1F, 200, 0x00}, Units({200})},
      {"count 0 in a repeat writes nothing", {0x02, 0x13, 0x00}, Units({3})},
      {"count 7 only through the count byte", {0x73, 7, 0x00}, Units({3, 3, 3, 3, 3, 3, 3})},
      {"literal run copies unchanged", {0x81, 9, 8, 7, 6, 0x00}, {9, 8, 7, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, Written(RunTable(c.input, 256))) << c.what;
}

TEST(DecodeRunTable, StopsAtTheBlockEnds) {
  // The two ends are treated differently. A full output cuts a unit anywhere: 0x61 asks for 24
  // bytes, and 10 fit, two units and a half. A command that lacks input writes nothing at all:
  // 0x82 needs 8 bytes, finds 4, and none of those is copied.
  struct Case {
    const char* what;
    Bytes input;
    LONG outSize;
    Bytes expected;
  } cases[] = {
      {"repeat cut at a full output", {0x61, 0x00}, 10, Concat(Units({1, 1}), {1, 2})},
      {"literal cut at a full output", {0x82, 1, 2, 3, 4, 5, 6, 7, 8, 0x00}, 6, {1, 2, 3, 4, 5, 6}},
      {"no end code: input end", {0x12, 0x13}, 64, Units({2, 3})},
      {"literal run beyond the input", {0x11, 0x82, 1, 2, 3, 4}, 64, Units({1})},
      {"index byte beyond the input", {0x11, 0x1F}, 64, Units({1})},
      {"count byte beyond the input", {0x11, 0x72}, 64, Units({1})},
  };
  for (const Case& c : cases) {
    Bytes out = RunTable(c.input, c.outSize);
    EXPECT_EQ(c.expected, Written(out)) << c.what;
    EXPECT_EQ(static_cast<size_t>(c.outSize), out.size()) << c.what;
  }
}

// Returns only as many bytes as the decoder reports, so a wrong count shows as a wrong length or
// as fill bytes at the end.
Bytes Lzss(const Bytes& input, LONG outSize, LONG* written = nullptr) {
  Bytes out(outSize, kFill);
  LONG n = DecodeLzss(input.data(), out.data(), static_cast<LONG>(input.size()), outSize);
  if (written) *written = n;
  return Bytes(out.begin(), out.begin() + n);
}

TEST(DecodeLzss, DocumentedExamplesAndEnds) {
  // Flag bits are used from the lowest up, 1 for a literal and 0 for a match. A match is two
  // bytes: the first and the high half of the second give the ring position, the low half the
  // length less 3. So 0xEE, 0xF3 is position 0xFEE, or 4078, where the first literal went, and
  // length 6. Only three bytes are there at that point; the rest of the match reads what it has
  // itself just written.
  struct Case {
    const char* what;
    Bytes input;
    Bytes expected;
  } cases[] = {
      {"literals then a match",
       {0x07, 0x61, 0x62, 0x63, 0xEE, 0xF0},
       {0x61, 0x62, 0x63, 0x61, 0x62, 0x63}},
      {"overlapping match",
       {0x07, 0x61, 0x62, 0x63, 0xEE, 0xF3},
       {0x61, 0x62, 0x63, 0x61, 0x62, 0x63, 0x61, 0x62, 0x63}},
      {"empty input", {}, {}},
      {"flag byte alone", {0xFF}, {}},
      {"match without its second byte", {0x01, 0x41, 0xEE}, {0x41}},
      {"unwritten ring positions are zero", {0x00, 0x10, 0x01}, {0, 0, 0, 0}},
      {"nine literals need two flag bytes",
       {0xFF, 1, 2, 3, 4, 5, 6, 7, 8, 0x01, 9},
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"longest match", {0x01, 0x41, 0xEE, 0xFF}, Bytes(19, 0x41)},
  };
  for (const Case& c : cases) {
    LONG n = -1;
    EXPECT_EQ(c.expected, Lzss(c.input, 64, &n)) << c.what;
    EXPECT_EQ(static_cast<LONG>(c.expected.size()), n) << c.what;
  }
}

TEST(DecodeLzss, StopsWhenTheOutputIsFull) {
  Bytes input = {0x07, 0x61, 0x62, 0x63, 0xEE, 0xF3};
  Bytes out(5, kFill);
  out.push_back(0x5A);  // a guard behind the block
  // Three literals leave room for one byte of the six-byte match. The block is told as 4 bytes but
  // holds 5 and the guard, so a match that runs on shows in either.
  EXPECT_EQ(4, DecodeLzss(input.data(), out.data(), static_cast<LONG>(input.size()), 4));
  EXPECT_EQ((Bytes{0x61, 0x62, 0x63, 0x61, kFill, 0x5A}), out);
}

TEST(DecodeLzss, RingKeepsItsLastBytesBetweenCalls) {
  // 18 literals fill positions 4078 to 4095; the next call reads three of them
  // (from 4090) before writing anything, and finds the rest of the ring cleared.
  Bytes first = {0xFF, 'A', 'B', 'C', 'D', 'E', 'F', 'G',  'H', 0xFF, 'I',
                 'J',  'K', 'L', 'M', 'N', 'O', 'P', 0x03, 'Q', 'R'};
  // Both flags are matches: 0xFA, 0xF0 reads three bytes from 4090, the 13th to 15th letters, and
  // 0x10, 0x00 three from position 16, which the first call did not reach.
  Bytes second = {0x00, 0xFA, 0xF0, 0x10, 0x00};
  EXPECT_EQ(18u, Lzss(first, 64).size());
  EXPECT_EQ((Bytes{'M', 'N', 'O', 0, 0, 0}), Lzss(second, 64));
  // The second call wrote only six bytes, too few to reach the end of the ring, so the last letter
  // of the first call is still there.
  EXPECT_EQ('R', abLzssRing[4095]);
}

// ---- Against plain decoders ---------------------------------------------------------
// Each writes one byte at a time and checks every byte against both ends.

void PlainRunTable(BYTE* out, LONG outSize, const BYTE* in, LONG inSize, const BYTE* table) {
  LONG p = 0, n = 0;
  // Checks the output end before each byte, so the last unit may be cut short.
  auto put = [&](const BYTE* unit) {
    for (int i = 0; i < 4 && n < outSize; i++) out[n++] = unit[i];
  };
  while (p < inSize && n < outSize && in[p] != 0) {
    BYTE c = in[p];
    if (c & 0x80) {
      LONG units = c & 0x7F;
      // The whole run must lie within the input before any of it is copied; a run that is too long
      // ends decoding.
      if (p + 1 + 4 * units > inSize) return;
      for (LONG k = 0; k < units; k++) put(in + p + 1 + 4 * k);
      p += 1 + 4 * units;
      continue;
    }
    // u counts the bytes the command takes. It grows with each escape byte, which also makes the
    // index byte come before the count byte: 0x7F, 9, 2 ends with u at 3.
    LONG u = 1, index = c & 0x0F, units = (c & 0x70) >> 4;
    if (index == 0x0F) {
      if (p + u >= inSize) return;
      index = in[p + u++];
    }
    if (units == 7) {
      if (p + u >= inSize) return;
      units = in[p + u++];
    }
    for (LONG k = 0; k < units; k++) put(table + 4 * index);
    p += u;
  }
}

using Ring = std::array<BYTE, LZSS_RING_SIZE>;

// Streams of the kinds that reach every path: random bytes; mostly matches
// (flag bytes with few bits) at positions near the current one, near the
// ring's kept bytes or anywhere; long stretches of literals.
Bytes RandomStream(std::mt19937& rng, size_t items, LONG written) {
  Bytes s;
  int kind = rng() % 4;
  // r follows the ring position the decoder will write next, so that matches can be aimed at fresh
  // bytes. It is only right for the kinds whose items are built to fit their flags, not for kind
  // 0.
  LONG r = (LZSS_RING_START + written) & 0xFFF;
  while (items > 0) {
    BYTE flags = kind == 0   ? static_cast<BYTE>(rng())
                 : kind == 3 ? static_cast<BYTE>(rng() % 4 ? 0xFF : rng())
                             : static_cast<BYTE>(rng() % 3 ? 0 : rng());
    s.push_back(flags);
    for (int bit = 0; bit < 8 && items > 0; bit++, items--) {
      // Kind 0 adds one random byte per item whatever the flag says, so the decoder pairs bytes
      // into matches by itself and positions and lengths are arbitrary.
      if (kind == 0 || flags & (1 << bit)) {
        s.push_back(static_cast<BYTE>(rng()));
        r = (r + 1) & 0xFFF;
        continue;
      }
      LONG len = 3 + rng() % 16;
      // A third of the matches start in the 18 positions from 4078 to 4095. The others lie behind
      // r, within 24 bytes for kind 1, which often makes a match longer than its distance and so
      // overlapping. The mask below brings positions that fall under 0 back into the ring.
      LONG pos = rng() % 3 == 0 ? 4078 + rng() % 18 : (r - 1 - rng() % (kind == 1 ? 24 : 4096));
      pos &= 0xFFF;
      s.push_back(static_cast<BYTE>(pos));
      s.push_back(static_cast<BYTE>(((pos >> 4) & 0xF0) | (len - 3)));
      r = (r + len) & 0xFFF;
    }
  }
  return s;
}

TEST(Unpackers, AgreeWithPlainDecodersOnRandomStreams) {
  std::mt19937 rng(20261220);
  Ring ring{};
  // Earlier tests leave bytes in the decoder's ring. Both rings start from zero here and are then
  // carried from round to round, so what one call keeps is input to the next.
  std::memset(abLzssRing, 0, sizeof abLzssRing);
  for (int round = 0; round < 3000; round++) {
    // Output sizes around the ring's size and the decoders' own thresholds.
    static const LONG kSizes[] = {0, 1, 17, 18, 143, 144, 145, 4095, 4096, 4097, 9000};
    LONG outSize = rng() % 2 ? kSizes[rng() % std::size(kSizes)] : static_cast<LONG>(rng() % 6000);
    Bytes in = RandomStream(rng, 1 + rng() % 3000, 0);
    // One round in four cuts the stream at a random length, possibly 0, so that it can end inside
    // a match or right behind a flag byte.
    LONG inSize = static_cast<LONG>(rng() % 4 ? in.size() : rng() % (in.size() + 1));
    in.resize(static_cast<size_t>(inSize));  // exactly as large as told: a read beyond is found

    Bytes expected(static_cast<size_t>(outSize), kFill), out(expected);
    LONG plain = testsupport::PlainLzss(in.data(), inSize, expected.data(), outSize, ring.data());
    ASSERT_EQ(plain, DecodeLzss(in.data(), out.data(), inSize, outSize)) << "round " << round;
    // Whole blocks are compared, fill included, so bytes written behind the reported count are
    // found too.
    ASSERT_EQ(expected, out) << "round " << round;
    ASSERT_TRUE(std::equal(ring.begin(), ring.end(), abLzssRing)) << "ring, round " << round;

    Bytes table(PICTURE_TABLE_AREA);
    for (BYTE& b : table) b = static_cast<BYTE>(rng() % 3 ? rng() % 4 : rng());
    std::fill(expected.begin(), expected.end(), kFill);
    std::fill(out.begin(), out.end(), kFill);
    // The same stream serves as run table input, where its bytes simply read as other commands.
    // Both blocks are filled again first, as they still hold the LZSS output.
    PlainRunTable(expected.data(), outSize, in.data(), inSize, table.data());
    DecodeRunTable(out.data(), outSize, in.data(), inSize, table.data());
    ASSERT_EQ(expected, out) << "run table, round " << round;
  }
}

}  // namespace
