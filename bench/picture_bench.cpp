// Speed of the picture reader on a picture of 4096 x 4096 pixels at 4 bits:
// 8 MB of pixel rows (a block of global memory holds at most 16 MB less 64 KB,
// as in enhanced mode).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/program_run.h"
#include "picture/picture.h"
#include "services/services.h"
#include "tests/support/scratch_dir.h"
#include "win16/little_endian.h"
#include "win16/run.h"

namespace {

using Bytes = std::vector<BYTE>;
constexpr int kSide = 4096;
constexpr int kBits = 4;
constexpr int kColours = 1 << kBits;
constexpr LONG kImage = kSide * kSide * kBits / 8;

// An LZSS stream of picture-like content: short literal stretches between
// matches of every length and distance, until it yields the whole image.
Bytes LzssStream() {
  Bytes out;
  LONG produced = 0;
  LONG r = LZSS_RING_START;
  unsigned seed = 1;
  while (produced < kImage) {
    out.push_back(0x55);  // literal, match, literal, match, ...
    for (int item = 0; item < 4; item++) {
      seed = seed * 1103515245 + 12345;
      out.push_back(static_cast<BYTE>(seed >> 16));
      r = (r + 1) & 0xFFF;
      LONG length = 3 + (seed >> 8) % 16;
      LONG distance = 1 + (seed >> 12) % 4000;
      LONG pos = (r - distance) & 0xFFF;
      out.push_back(static_cast<BYTE>(pos));
      out.push_back(static_cast<BYTE>(((pos >> 4) & 0xF0) | (length - 3)));
      r = (r + length) & 0xFFF;
      produced += 1 + length;
    }
  }
  return out;
}

// A run table stream: runs of table values with literal runs between them.
Bytes RunTableStream() {
  Bytes out;
  LONG units = 0;
  unsigned seed = 7;
  while (units < kImage / 4) {
    seed = seed * 1103515245 + 12345;
    int count = 1 + (seed >> 16) % 40;
    out.push_back(0x7F);
    out.push_back(static_cast<BYTE>(seed >> 8));
    out.push_back(static_cast<BYTE>(count));
    out.push_back(0x84);
    for (int i = 0; i < 16; i++) out.push_back(static_cast<BYTE>(seed >> (i % 24)));
    units += count + 4;
  }
  out.push_back(0);
  return out;
}

using le::Put16;
using le::Put32;

// A bitmap file of kSide x kSide with a grey ramp, or a container of it with
// `method` and the given table and packed data.
Bytes PictureFile(int method, const Bytes& table, const Bytes& packed) {
  Bytes f;
  if (method) {
    f.assign(48, 0);
    f[0] = 'C', f[1] = 'S', f[2] = static_cast<BYTE>(method);
    f[4] = static_cast<BYTE>(table.size()), f[5] = static_cast<BYTE>(table.size() >> 8);
    for (int i = 0; i < 4; i++) f[6 + i] = static_cast<BYTE>(packed.size() >> (8 * i));
  }
  f.push_back('B'), f.push_back('M');
  Put32(f, 14 + 40 + 4 * kColours + kImage), Put32(f, 0), Put32(f, 14 + 40 + 4 * kColours);
  Put32(f, 40), Put32(f, kSide), Put32(f, kSide), Put16(f, 1), Put16(f, kBits);
  for (int i = 0; i < 6; i++) Put32(f, 0);
  for (int i = 0; i < kColours; i++) {
    BYTE grey = static_cast<BYTE>(i * 255 / (kColours - 1));
    f.push_back(grey), f.push_back(grey), f.push_back(grey), f.push_back(0);
  }
  if (method) {
    f.insert(f.end(), table.begin(), table.end());
    f.insert(f.end(), packed.begin(), packed.end());
    for (int i = 0; i < 4; i++) f[14 + i] = static_cast<BYTE>(f.size() >> (8 * i));
  } else {
    for (LONG i = 0; i < kImage; i++) f.push_back(static_cast<BYTE>(i % (kSide / 2) / 128 * 0x11));
  }
  return f;
}

std::string benchDir;  // of the picture files, removed at exit

void StartRun() {
  bench::UseProgramRun(24);
  if (!benchDir.empty()) return;
  static testsupport::ScratchDir dir;
  benchDir = dir.path().string();
  const struct {
    const char* name;
    int method;
    Bytes table, packed;
  } files[] = {{"plain.bmp", 0, {}, {}},
               {"runs.pic", 1, Bytes(1024, 9), RunTableStream()},
               {"lzss.pic", 2, {}, LzssStream()}};
  for (const auto& f : files) {
    Bytes data = PictureFile(f.method, f.table, f.packed);
    std::ofstream(benchDir + "/" + f.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(data.data()),
               static_cast<std::streamsize>(data.size()));
  }
}

void BM_ReadPictureFile(benchmark::State& state, const char* name) {
  StartRun();
  std::string dir = *run::HostPathToDos(benchDir) + "\\";
  for (auto _ : state) {
    HPALETTE palette = 0;
    int16_t x, y;
    HGLOBAL header = 0, bits = 0;
    HBITMAP bitmap = ReadPictureFile(hMainWnd, dir.c_str(), name, &palette, &x, &y, &header, &bits);
    if (bitmap == 0) state.SkipWithError("the picture was not read");
    DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
    FreeGlobalBlock(&header);
    FreeGlobalBlock(&bits);
  }
  state.SetBytesProcessed(state.iterations() * kImage);
}
BENCHMARK_CAPTURE(BM_ReadPictureFile, plain, "plain.bmp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPictureFile, run_table, "runs.pic")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadPictureFile, lzss, "lzss.pic")->Unit(benchmark::kMillisecond);

}  // namespace
