// The two unpackers against their peers: DecodeLzss against a plain LZSS
// decoder of the same format, DecodeRunTable against memcpy of as many bytes,
// on picture-like images at 8 bits packed by the packer's encoders.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/goals.h"
#include "picture/picture.h"
#include "tests/support/plain_lzss.h"
#include "tools/picpack/encoders.h"

namespace {

using Bytes = std::vector<BYTE>;
constexpr int kLzssSide = 2048;
constexpr LONG kLzssImage = kLzssSide * kLzssSide;
// The run table's pictures are as large as the largest the program shows, so
// that neither they nor memcpy's copy fit in a cache.
constexpr int kRunSide = 4096;
constexpr LONG kRunImage = kRunSide * kRunSide;

unsigned Noise(unsigned& seed) {
  seed = seed * 1103515245 + 12345;
  return seed >> 16;
}

// Pictures of `side` x `side` pixels at 8 bits, in the looks of the artwork
// the program shows: flat shapes and stepped gradients (a cartoon), noise (a
// photo), or a mix of both with a dithered sky.
enum class Look { Cartoon, Photo, Mixed };

Bytes Picture(Look look, int side) {
  Bytes image(static_cast<size_t>(side) * side);
  unsigned seed = 99;
  for (int y = 0; y < side; y++) {
    BYTE* row = image.data() + static_cast<size_t>(y) * side;
    int band = y % 512;
    bool photo = look == Look::Photo || (look == Look::Mixed && y < side / 4);
    bool sky = look == Look::Mixed && band < 128;
    for (int x = 0; x < side; x++) {
      BYTE v;
      if (photo)
        v = static_cast<BYTE>((x + y) / 16 + Noise(seed) % 24);
      else if (sky)
        v = static_cast<BYTE>(16 + ((x / 4 + y / 4) & 1) + x / 256);
      else if (band < 320)
        v = static_cast<BYTE>(40 + x / 64);  // gradient in steps
      else
        v = static_cast<BYTE>(((x / 200) ^ (y / 90)) & 7 ? 200 : 7);  // flat shapes
      row[x] = v;
    }
  }
  return image;
}

struct LzssCase {
  Bytes image = Picture(Look::Mixed, kLzssSide);
  Bytes packed = picpack::EncodeLzss(image);
};
const LzssCase& Lzss() {
  static const LzssCase c;
  return c;
}

void BM_Lzss_Dorvik(benchmark::State& state) {
  const LzssCase& c = Lzss();
  Bytes out(kLzssImage);
  DecodeLzss(c.packed.data(), out.data(), static_cast<LONG>(c.packed.size()), kLzssImage);
  if (out != c.image) state.SkipWithError("DecodeLzss does not give the image back");
  for (auto _ : state) {
    DecodeLzss(c.packed.data(), out.data(), static_cast<LONG>(c.packed.size()), kLzssImage);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kLzssImage);
}
BENCHMARK(BM_Lzss_Dorvik)->Name("BM_Lzss/dorvik")->Unit(benchmark::kMillisecond);

void BM_Lzss_Plain(benchmark::State& state) {
  const LzssCase& c = Lzss();
  Bytes out(kLzssImage + LZSS_MAX_MATCH);
  static BYTE ring[LZSS_RING_SIZE];
  testsupport::PlainLzss(c.packed.data(), static_cast<LONG>(c.packed.size()), out.data(),
                         kLzssImage, ring);
  if (!std::equal(c.image.begin(), c.image.end(), out.begin()))
    state.SkipWithError("the plain decoder does not give the image back");
  for (auto _ : state) {
    testsupport::PlainLzss(c.packed.data(), static_cast<LONG>(c.packed.size()), out.data(),
                           kLzssImage, ring);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kLzssImage);
}
BENCHMARK(BM_Lzss_Plain)->Name("BM_Lzss/plain")->Unit(benchmark::kMillisecond);

DORVIK_GOAL(bench::SpeedAtLeast("1", "DecodeLzss vs a plain LZSS decoder", "BM_Lzss/dorvik",
                                "BM_Lzss/plain", 2));

struct RunTableCase {
  explicit RunTableCase(Look look) : image(Picture(look, kRunSide)) {
    packed = picpack::EncodeRunTable(image, table);
    table.resize(PICTURE_TABLE_AREA);
  }
  Bytes image, table, packed;
};

const RunTableCase& RunTable(Look look) {
  static const RunTableCase cartoon(Look::Cartoon), photo(Look::Photo);
  return look == Look::Cartoon ? cartoon : photo;
}

void BM_RunTable(benchmark::State& state, Look look) {
  const RunTableCase& c = RunTable(look);
  Bytes out(kRunImage);
  auto decode = [&] {
    DecodeRunTable(out.data(), kRunImage, c.packed.data(), static_cast<LONG>(c.packed.size()),
                   c.table.data());
  };
  decode();
  if (out != c.image) state.SkipWithError("DecodeRunTable does not give the image back");
  for (auto _ : state) {
    decode();
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kRunImage);
}
BENCHMARK_CAPTURE(BM_RunTable, repeats, Look::Cartoon)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_RunTable, literals, Look::Photo)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
  const Bytes& in = RunTable(Look::Cartoon).image;
  Bytes out(kRunImage);
  for (auto _ : state) {
    std::memcpy(out.data(), in.data(), kRunImage);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kRunImage);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

DORVIK_GOAL(bench::SpeedAtLeast("2a", "DecodeRunTable, repeat-heavy, vs memcpy",
                                "BM_RunTable/repeats", "BM_Memcpy", 0.7));
DORVIK_GOAL(bench::SpeedAtLeast("2b", "DecodeRunTable, literal-heavy, vs memcpy",
                                "BM_RunTable/literals", "BM_Memcpy", 0.4));

}  // namespace
