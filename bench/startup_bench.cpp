// Start-up of the dorvik command: a headless run that shows a tiny picture and
// closes at once, against `dorvik --version`, each the real binary spawned
// anew, the two in turn.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/goals.h"
#include "bench/spawn.h"
#include "tests/support/scratch_dir.h"

namespace {

// A 2 x 2 picture at 24 bits in a folder of its own, removed at exit.
class TinyPicture {
 public:
  TinyPicture() {
    const unsigned char file[] = {
        'B', 'M', 70,  0, 0,   0, 0, 0, 0,   0, 54, 0, 0,   0,                        // file header
        40,  0,   0,   0, 2,   0, 0, 0, 2,   0, 0,  0, 1,   0,   24,  0, 0, 0, 0, 0,  // info header
        16,  0,   0,   0, 0,   0, 0, 0, 0,   0, 0,  0, 0,   0,   0,   0, 0, 0, 0, 0,  //
        0,   0,   255, 0, 255, 0, 0, 0, 255, 0, 0,  0, 255, 255, 255, 0, 0, 0};       // rows
    std::ofstream(Path(), std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
  }
  std::string Path() const { return dir_ / "tiny.bmp"; }

 private:
  testsupport::ScratchDir dir_;
};

// Each iteration spawns a headless run and `--version` one right after the
// other, so that both meet the same load of the machine; a repetition's ratio
// is its headless time over its --version time, and the goal takes the median.
void BM_Startup(benchmark::State& state) {
  static TinyPicture picture;
  const std::vector<std::string> headless = {DORVIK_COMMAND, "--headless", picture.Path(), "--run",
                                             "0"};
  const std::vector<std::string> version = {DORVIK_COMMAND, "--version"};
  if (bench::Spawn(headless).status != 0 || bench::Spawn(version).status != 0)
    state.SkipWithError("the command failed");
  double headlessSeconds = 0, versionSeconds = 0;
  for (auto _ : state) {
    double h = bench::Spawn(headless).seconds, v = bench::Spawn(version).seconds;
    headlessSeconds += h;
    versionSeconds += v;
    state.SetIterationTime(h + v);
  }
  const auto perIteration = benchmark::Counter::kAvgIterations;
  state.counters["headless_ms"] = benchmark::Counter(headlessSeconds * 1e3, perIteration);
  state.counters["version_ms"] = benchmark::Counter(versionSeconds * 1e3, perIteration);
  if (versionSeconds > 0) state.counters["ratio"] = headlessSeconds / versionSeconds;
}
BENCHMARK(BM_Startup)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(0.1)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

DORVIK_GOAL((bench::Goal{
    "7", "start-up: a headless run vs --version", "x the time", false, 2,
    [](const bench::Results& r) { return r.Counter("BM_Startup", "ratio"); }}));

}  // namespace
