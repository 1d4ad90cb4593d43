// Showing pictures of 4096 x 4096 pixels: the picture reader through the
// bitmap that the screen paints, against stb_image's load of the same file
// and against the floor of that work (the file read, every display byte
// written once); the memory a headless `dorvik` takes showing them; the demo
// scene's virtual time; and copying a picture (DuplicateBitmap) against the
// two copies its route makes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "anim/anim.h"
#include "app/app.h"
#include "bench/goals.h"
#include "bench/program_run.h"
#include "bench/spawn.h"
#include "gdi/dib.h"
#include "gdi/surface.h"
#include "picture/picture.h"
#include "services/services.h"
#include "tests/support/scratch_dir.h"
#include "win16/little_endian.h"
#include "win16/run.h"
#include "win16/testing.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb/stb_image.h>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kSide = 4096;

using le::Put16;
using le::Put32;

// A photograph-like bitmap file: smooth gradients with a little noise, as
// 8-bit indexes into a 256-colour ramp or as 24-bit colours.
Bytes PictureFile(int bits) {
  size_t stride = static_cast<size_t>(kSide) * bits / 8;
  uint32_t table = bits == 8 ? 4 * 256 : 0;
  uint32_t offset = 14 + 40 + table;
  Bytes f;
  f.reserve(offset + stride * kSide);
  f.push_back('B'), f.push_back('M');
  Put32(f, static_cast<uint32_t>(offset + stride * kSide)), Put32(f, 0), Put32(f, offset);
  Put32(f, 40), Put32(f, kSide), Put32(f, kSide), Put16(f, 1),
      Put16(f, static_cast<uint32_t>(bits));
  for (int i = 0; i < 6; i++) Put32(f, 0);
  for (uint32_t i = 0; i < table / 4; i++)
    f.push_back(static_cast<uint8_t>(255 - i)), f.push_back(static_cast<uint8_t>(i * 3)),
        f.push_back(static_cast<uint8_t>(i)), f.push_back(0);
  uint32_t seed = 1;
  for (int y = 0; y < kSide; y++)
    for (int x = 0; x < kSide; x++) {
      seed = seed * 1103515245 + 12345;
      uint32_t noise = seed >> 29;
      if (bits == 8) {
        f.push_back(static_cast<uint8_t>((x + y) / 32 + noise));
      } else {
        f.push_back(static_cast<uint8_t>(x / 16 + noise));
        f.push_back(static_cast<uint8_t>(y / 16 + noise));
        f.push_back(static_cast<uint8_t>((x + y) / 32));
      }
    }
  return f;
}

// The picture files in a folder of their own, removed at exit.
class Pictures {
 public:
  Pictures() {
    for (int bits : {8, 24}) {
      Bytes data = PictureFile(bits);
      std::ofstream(Path(bits), std::ios::binary)
          .write(reinterpret_cast<const char*>(data.data()),
                 static_cast<std::streamsize>(data.size()));
    }
  }
  static std::string Name(int bits) { return "show" + std::to_string(bits) + ".bmp"; }
  std::string Path(int bits) const { return dir_ / Name(bits); }
  std::string Dir() const { return dir_.path().string(); }

 private:
  testsupport::ScratchDir dir_;
};

const Pictures& TestPictures() {
  static Pictures pictures;
  return pictures;
}

// ---- Showing -----------------------------------------------------------------

// ReadPictureFile, then the bitmap painted onto the screen through the
// picture's palette, as the screen window paints it.
void BM_Show(benchmark::State& state) {
  int bits = static_cast<int>(state.range(0)), depth = static_cast<int>(state.range(1));
  const Pictures& pictures = TestPictures();
  bench::UseProgramRun(depth);
  std::string dir = *run::HostPathToDos(pictures.Dir()) + "\\";
  std::string name = Pictures::Name(bits);
  for (auto _ : state) {
    HPALETTE palette = 0;
    int16_t x, y;
    HGLOBAL header = 0, rows = 0;
    HBITMAP bitmap =
        ReadPictureFile(hMainWnd, dir.c_str(), name.c_str(), &palette, &x, &y, &header, &rows);
    if (bitmap == 0) {
      state.SkipWithError("the picture was not read");
      break;
    }
    HDC screen = GetDC(hMainWnd);
    HPALETTE oldPalette = palette ? SelectPalette(screen, palette, FALSE) : 0;
    RealizePalette(screen);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ oldBitmap = SelectObject(memory, bitmap);
    BitBlt(screen, 0, 0, 1024, 768, memory, 0, 0, SRCCOPY);
    SelectObject(memory, oldBitmap);
    DeleteDC(memory);
    if (oldPalette) SelectPalette(screen, oldPalette, FALSE);
    ReleaseDC(hMainWnd, screen);
    DeleteObject(bitmap);
    if (palette) DeleteObject(palette);
    FreeGlobalBlock(&header);
    FreeGlobalBlock(&rows);
  }
}

void BM_StbLoad(benchmark::State& state) {
  std::string path = TestPictures().Path(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    int w, h, n;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 0);
    if (!pixels) {
      state.SkipWithError("stb_image did not load the picture");
      break;
    }
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
}

// The whole file read into memory that the process already has, as a
// reader that keeps its buffer does: the plain copy from the page cache. (A
// buffer freshly allocated in each round would not be the same peer for both
// files: glibc keeps a freed 16 MiB block for the next round, but maps and
// unmaps 50 MiB each time, which adds a page fault per 4 KiB.)
void ReadWhole(const std::string& path, std::vector<uint8_t>& data) {
  int fd = open(path.c_str(), O_RDONLY);
  for (size_t done = 0; done < data.size();) {
    ssize_t n = read(fd, data.data() + done, data.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
}

void BM_ReadFile(benchmark::State& state) {
  std::string path = TestPictures().Path(static_cast<int>(state.range(0)));
  std::vector<uint8_t> data(std::filesystem::file_size(path));
  for (auto _ : state) {
    ReadWhole(path, data);
    benchmark::DoNotOptimize(data.data());
  }
}

// The floor of showing a picture: the file read as BM_ReadFile reads it,
// and one write of every byte of the picture at the display's depth (into
// memory the process already has, as for the read).
// A 24-bit picture on the 8-bit display also chooses each pixel's index:
// one look-up in a table of 15-bit colours.
void BM_ShowFloor(benchmark::State& state) {
  int bits = static_cast<int>(state.range(0)), depth = static_cast<int>(state.range(1));
  std::string path = TestPictures().Path(bits);
  std::vector<uint8_t> data(std::filesystem::file_size(path));
  size_t shownBytes = static_cast<size_t>(kSide) * kSide * gdi::BytesPerPixel(depth);
  std::vector<uint8_t> shown(shownBytes);
  std::vector<uint8_t> indexes(1 << 15);
  for (size_t i = 0; i < indexes.size(); i++) indexes[i] = static_cast<uint8_t>(i * 7);
  bool choose = bits == 24 && depth == 8;
  for (auto _ : state) {
    ReadWhole(path, data);
    if (choose) {
      const uint8_t* p = data.data() + (data.size() - 3 * shownBytes);
      for (size_t i = 0; i < shownBytes; i++, p += 3)
        shown[i] = indexes[(p[2] >> 3) << 10 | (p[1] >> 3) << 5 | p[0] >> 3];
    } else {
      std::memset(shown.data(), data.back(), shownBytes);
    }
    benchmark::DoNotOptimize(data.data());
    benchmark::DoNotOptimize(shown.data());
    benchmark::ClobberMemory();
  }
}

// The DIB conversion alone, through the row fast paths or pixel by pixel.
void BM_DibToSurface(benchmark::State& state, bool fast) {
  int bits = static_cast<int>(state.range(0)), depth = static_cast<int>(state.range(1));
  bench::UseProgramRun(depth);
  Bytes file = PictureFile(bits);
  gdi::DibFormat f;
  gdi::ReadDibFormat(file.data() + 14, DIB_RGB_COLORS, f);
  const uint8_t* rows = file.data() + 14 + f.headerBytes;
  for (auto _ : state) {
    gdi::Surface s = gdi::MakeSurface(f.width, f.height, depth);
    if (fast)
      gdi::DibToSurface(f, rows, 0, f.height, nullptr, s);
    else
      gdi::DibToSurfacePerPixel(f, rows, 0, f.height, nullptr, s);
    benchmark::DoNotOptimize(s.pixels.data());
  }
}

void ShowArgs(benchmark::internal::Benchmark* b) {
  for (int depth : {24, 16, 8})
    for (int bits : {8, 24}) b->Args({bits, depth});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Show)->Apply(ShowArgs);
BENCHMARK(BM_StbLoad)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowFloor)->Apply(ShowArgs);
BENCHMARK_CAPTURE(BM_DibToSurface, rows, true)->Apply(ShowArgs);
BENCHMARK_CAPTURE(BM_DibToSurface, per_pixel, false)->Apply(ShowArgs);

// Goal 3 at every display depth: against stb_image's load of the file, and
// against the floor of the same work (BM_ShowFloor). The 8-bit display's
// floor has no palette: realizing the picture's and translating through it
// are left to its bound. A 24-bit picture on the 8-bit display chooses a
// colour for every pixel, which stb_image does not: only its floor is its
// peer.
const bool kShowGoals = [] {
  struct Show {
    const char* id;
    int bits, depth;
    double floorBound;
  };
  for (Show s : {Show{"a", 8, 24, 2}, Show{"b", 24, 24, 2}, Show{"c", 8, 16, 2},
                 Show{"d", 24, 16, 2}, Show{"e", 8, 8, 2.5}, Show{"f", 24, 8, 2}}) {
    std::string args = "/" + std::to_string(s.bits) + "/" + std::to_string(s.depth);
    std::string what =
        std::to_string(s.bits) + "-bit picture on the " + std::to_string(s.depth) + "-bit display";
    if (!(s.bits == 24 && s.depth == 8))
      bench::AddGoal(bench::TimeAtMost("3" + std::string(s.id), "show " + what + " vs stb_image",
                                       "BM_Show" + args, "BM_StbLoad/" + std::to_string(s.bits),
                                       0.5));
    bench::AddGoal(bench::TimeAtMost("3" + std::string(s.id) + "'",
                                     "show " + what + " vs its floor", "BM_Show" + args,
                                     "BM_ShowFloor" + args, s.floorBound));
  }
  return true;
}();

// ---- Spawned runs of the command -----------------------------------------------

using bench::Spawn;
using bench::Spawned;

// A child's peak resident figure starts from its parent's at the spawn (the
// parent's pages count until the exec), so the runs whose memory is measured
// are spawned by a helper forked at start-up, while this process is small.
class SmallSpawner {
 public:
  SmallSpawner() {
    int request[2], answer[2];
    if (pipe(request) != 0 || pipe(answer) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(request[1]);
      close(answer[0]);
      Serve(request[0], answer[1]);
      _exit(0);
    }
    close(request[0]);
    close(answer[1]);
    out_ = request[1];
    in_ = answer[0];
  }
  ~SmallSpawner() {
    if (pid_ <= 0) return;
    close(out_);
    close(in_);
    waitpid(pid_, nullptr, 0);
  }
  Spawned Run(const std::vector<std::string>& args) {
    Spawned result;
    if (pid_ <= 0) return result;
    std::string message;
    for (const std::string& a : args) message += a + '\0';
    uint32_t size = static_cast<uint32_t>(message.size());
    if (!WriteAll(out_, &size, sizeof size) || !WriteAll(out_, message.data(), size) ||
        !ReadAll(in_, &result, sizeof result))
      return Spawned{};
    return result;
  }

 private:
  static bool WriteAll(int fd, const void* data, size_t size) {
    for (size_t done = 0; done < size;) {
      ssize_t n = write(fd, static_cast<const char*>(data) + done, size - done);
      if (n <= 0) return false;
      done += n;
    }
    return true;
  }
  static bool ReadAll(int fd, void* data, size_t size) {
    for (size_t done = 0; done < size;) {
      ssize_t n = read(fd, static_cast<char*>(data) + done, size - done);
      if (n <= 0) return false;
      done += n;
    }
    return true;
  }
  static void Serve(int in, int out) {
    for (uint32_t size; ReadAll(in, &size, sizeof size);) {
      std::string message(size, '\0');
      if (!ReadAll(in, message.data(), size)) return;
      std::vector<std::string> args;
      for (size_t at = 0; at < message.size(); at = message.find('\0', at) + 1)
        args.push_back(message.substr(at, message.find('\0', at) - at));
      Spawned result = Spawn(args);
      if (!WriteAll(out, &result, sizeof result)) return;
    }
  }
  pid_t pid_ = -1;
  int out_ = -1, in_ = -1;
};
SmallSpawner g_smallSpawner;

// Goal 5: peak resident memory of `dorvik --headless FILE --run 0` on the
// 24-bit display, against 2.2 x the bytes of the shown bitmap's pixels + 20 MB.
void BM_PeakMemory(benchmark::State& state) {
  int bits = static_cast<int>(state.range(0));
  std::string path = TestPictures().Path(bits);
  double peak = 0;
  for (auto _ : state) {
    Spawned run = g_smallSpawner.Run({DORVIK_COMMAND, "--headless", path, "--run", "0"});
    if (run.status != 0) {
      state.SkipWithError("the command failed");
      break;
    }
    peak = std::max(peak, run.peakBytes);
  }
  double pixels = static_cast<double>(kSide) * kSide * 3;
  state.counters["peak_MB"] = peak / 1e6;
  state.counters["allowed_MB"] = (2.2 * pixels + 20e6) / 1e6;
}
BENCHMARK(BM_PeakMemory)->Arg(8)->Arg(24)->Iterations(3)->Unit(benchmark::kMillisecond);

bench::Goal PeakGoal(int bits) {
  std::string name = "BM_PeakMemory/" + std::to_string(bits);
  return {
      "5" + std::string(bits == 8 ? "a" : "b"),
      "peak memory showing the " + std::to_string(bits) + "-bit picture vs 2.2 x pixels + 20 MB",
      "x the allowance",
      false,
      1,
      [name](const bench::Results& r) -> std::optional<double> {
        auto peak = r.Counter(name, "peak_MB"), allowed = r.Counter(name, "allowed_MB");
        if (!peak || !allowed || *allowed <= 0) return std::nullopt;
        return *peak / *allowed;
      }};
}
DORVIK_GOAL(PeakGoal(8));
DORVIK_GOAL(PeakGoal(24));

// Goal 6: the demo scene headless for ten minutes of virtual time, less a run
// of no time (start-up and the first scene), against real time.
constexpr double kDemoVirtualSeconds = 600;
void BM_Demo(benchmark::State& state) {
  std::string ms = std::to_string(static_cast<long>(state.range(0)) * 1000);
  for (auto _ : state) {
    Spawned run = Spawn({DORVIK_COMMAND, "--headless", "--seed", "1", "--run", ms});
    if (run.status != 0) state.SkipWithError("the demo failed");
  }
}
BENCHMARK(BM_Demo)
    ->Arg(0)
    ->Arg(static_cast<int>(kDemoVirtualSeconds))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

DORVIK_GOAL((bench::Goal{"6a", "demo scene: headless virtual time vs real time", "x real time",
                         true, 3000, [](const bench::Results& r) -> std::optional<double> {
                           auto all = r.Seconds(
                               "BM_Demo/" + std::to_string(static_cast<int>(kDemoVirtualSeconds)));
                           auto none = r.Seconds("BM_Demo/0");
                           if (!all || !none || *all <= *none) return std::nullopt;
                           return kDemoVirtualSeconds / (*all - *none);
                         }}));

// Goal 6: a tick that starts a sequence copies the scene's picture
// (DuplicateBitmap, through GetDIBits and CreateDIBitmap), against the two
// copies of the same pixels that this route makes at its floor (the bitmap's
// pixels out into DIB rows, and those into the new bitmap); the demo's
// pictures are 640 x 480.
void BM_DuplicateBitmap(benchmark::State& state) {
  int depth = static_cast<int>(state.range(0));
  bench::UseProgramRun(depth);
  HDC screen = GetDC(hMainWnd);
  HBITMAP picture = CreateCompatibleBitmap(screen, 640, 480);
  ReleaseDC(hMainWnd, screen);
  for (auto _ : state) {
    HBITMAP copy = DuplicateBitmap(hMainWnd, picture, 0);
    if (!copy) {
      state.SkipWithError("no copy");
      break;
    }
    DeleteObject(copy);
  }
  DeleteObject(picture);
}
BENCHMARK(BM_DuplicateBitmap)->Arg(24)->Arg(16)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_TwoCopiesOfPicture(benchmark::State& state) {
  size_t bytes = 640 * 480 * gdi::BytesPerPixel(static_cast<int>(state.range(0)));
  std::vector<uint8_t> from(bytes, 1), rows(bytes, 2), to(bytes, 3);
  for (auto _ : state) {
    std::memcpy(rows.data(), from.data(), bytes);
    std::memcpy(to.data(), rows.data(), bytes);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_TwoCopiesOfPicture)->Arg(24)->Arg(16)->Arg(8)->Unit(benchmark::kMicrosecond);

DORVIK_GOAL(bench::TimeAtMost("6d",
                              "copying the demo's picture (DuplicateBitmap) vs its two copies",
                              "BM_DuplicateBitmap/24", "BM_TwoCopiesOfPicture/24", 1.5));

// Goal 6: the demo scene's ticks (AnimationTick as its timer runs it) against
// the blits each performs, timed inside it through the platform's blit
// watcher (win16/testing.h).
//
// A blit of a small frame takes a few hundred nanoseconds, and reading
// steady_clock in a virtual machine takes about 100, half of it inside the
// span it bounds and half outside, in the tick. The spans are therefore read
// from the processor's time-stamp counter where there is one (about 25 ns a
// read, waiting for the instructions before it), and turned into seconds by
// steady_clock over the whole run of ticks.
uint64_t Stamp() {
#if defined(__x86_64__)
  unsigned core;
  uint64_t stamp = __rdtscp(&core);
  _mm_lfence();
  return stamp;
#else
  return static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}
uint64_t g_blitStamps = 0, g_blitStart = 0;

void TimeBlit(bool starting) {
  if (starting)
    g_blitStart = Stamp();
  else
    g_blitStamps += Stamp() - g_blitStart;
}

// Typical ticks (those that start no sequence) and their blits; ticks that
// start a sequence copy the scene's picture (DuplicateBitmap), whose two
// copies BM_TwoCopiesOfPicture/24 makes.
void BM_DemoTicks(benchmark::State& state) {
  bench::UseStartedProgram(24);
  std::string samples =
      (std::filesystem::path(__FILE__).parent_path().parent_path() / "samples").string();
  std::string dir = *run::HostPathToDos(samples) + "\\";
  if (LoadAnimationScript(hMainWnd, dir.c_str(), "demo.rud") != 0) {
    state.SkipWithError("the demo scene did not load");
    return;
  }
  uint64_t typical = 0, typicalBlits = 0, starting = 0;
  long typicalTicks = 0, startingTicks = 0;
  auto runStart = std::chrono::steady_clock::now();
  uint64_t runStamp = Stamp();
  testing_controls::SetBlitWatcher(TimeBlit);
  for (auto _ : state) {
    HBITMAP saved = hSavedBackground;
    g_blitStamps = 0;
    uint64_t start = Stamp();
    AnimationTick(hMainWnd);
    uint64_t stamps = Stamp() - start;
    if (hSavedBackground != saved && hSavedBackground) {
      starting += stamps;
      ++startingTicks;
    } else {
      typical += stamps;
      typicalBlits += g_blitStamps;
      ++typicalTicks;
    }
  }
  testing_controls::SetBlitWatcher(nullptr);
  double runSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - runStart).count();
  double us = 1e6 * runSeconds / static_cast<double>(std::max<uint64_t>(Stamp() - runStamp, 1));
  auto perTick = [us](uint64_t total, long ticks) {
    return ticks ? us * static_cast<double>(total) / static_cast<double>(ticks) : 0.0;
  };
  state.counters["typical_us"] = perTick(typical, typicalTicks);
  state.counters["blits_us"] = perTick(typicalBlits, typicalTicks);
  state.counters["starting_us"] = perTick(starting, startingTicks);
  state.counters["starts"] = static_cast<double>(startingTicks);
}
BENCHMARK(BM_DemoTicks)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// A counter of BM_DemoTicks over another, or over a benchmark's time.
std::optional<double> TickRatio(const bench::Results& r, const char* counter,
                                std::optional<double> peer) {
  auto value = r.Counter("BM_DemoTicks", counter);
  if (!value || !peer || *value <= 0 || *peer <= 0) return std::nullopt;
  return *value / *peer;
}

DORVIK_GOAL((bench::Goal{"6b", "demo scene: a typical tick vs the blits it performs", "x the blits",
                         false, 1.5, [](const bench::Results& r) {
                           return TickRatio(r, "typical_us", r.Counter("BM_DemoTicks", "blits_us"));
                         }}));
DORVIK_GOAL((bench::Goal{
    "6c", "demo scene: a tick that starts a sequence vs two copies of the picture", "x the time",
    false, 1.75, [](const bench::Results& r) {
      auto copies = r.Seconds("BM_TwoCopiesOfPicture/24");
      return TickRatio(r, "starting_us",
                       copies ? std::optional<double>(*copies * 1e6) : std::nullopt);
    }}));

}  // namespace
