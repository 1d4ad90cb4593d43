// Start-up of the dorvik command: a headless run that shows a tiny picture and
// closes at once, against `dorvik --version`, each the real binary spawned anew.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/goals.h"
#include "bench/spawn.h"

namespace {

// A 2 x 2 picture at 24 bits in a folder of its own, removed at exit.
class TinyPicture {
 public:
  TinyPicture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "dorvik-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) dir_ = pattern;
    path_ = dir_ / "tiny.bmp";
    const unsigned char file[] = {
        'B', 'M', 70,  0, 0,   0, 0, 0, 0,   0, 54, 0, 0,   0,                        // file header
        40,  0,   0,   0, 2,   0, 0, 0, 2,   0, 0,  0, 1,   0,   24,  0, 0, 0, 0, 0,  // info header
        16,  0,   0,   0, 0,   0, 0, 0, 0,   0, 0,  0, 0,   0,   0,   0, 0, 0, 0, 0,  //
        0,   0,   255, 0, 255, 0, 0, 0, 255, 0, 0,  0, 255, 255, 255, 0, 0, 0};       // rows
    std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
  }
  ~TinyPicture() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  std::string Path() const { return path_.string(); }

 private:
  std::filesystem::path dir_, path_;
};

void BM_Startup(benchmark::State& state, bool headless) {
  static TinyPicture picture;
  std::vector<std::string> args = {DORVIK_COMMAND, "--version"};
  if (headless) args = {DORVIK_COMMAND, "--headless", picture.Path(), "--run", "0"};
  if (bench::Spawn(args).status != 0) state.SkipWithError("the command failed");
  for (auto _ : state) bench::Spawn(args);
}
BENCHMARK_CAPTURE(BM_Startup, headless, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.05)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK_CAPTURE(BM_Startup, version, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.05)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

DORVIK_GOAL(bench::TimeAtMost("7", "start-up: a headless run vs --version", "BM_Startup/headless",
                              "BM_Startup/version", 2));

}  // namespace
