// The demo scene played for hours of virtual time: after its first cycle
// (demo.rud, then night.rud, then back) no kind of platform object and no
// heap memory may grow. The run is cut into twelve stretches; each stretch's
// highest live counts and heap use are held against those of the first.
//
// CI plays one hour (about a minute under the sanitizers); the full day is
//   DORVIK_SOAK_HOURS=24 ctest --test-dir BUILD -R DemoSoak
#include <gtest/gtest.h>

#include <malloc.h>

#include <cstdlib>
#include <map>
#include <string>

#include "app/app.h"
#include "picture/picture.h"
#include "win16/run.h"
#include "tests/support/program_run.h"
#include "win16/testing.h"

#if defined(__SANITIZE_ADDRESS__)
extern "C" size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer's own count
#endif

namespace {

size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

// The highest count of each kind, and the highest heap use, over a stretch.
struct Peaks {
  std::map<std::string, int> live;
  size_t heap = 0;
  void Add(const std::map<std::string, int>& counts, size_t bytes) {
    for (const auto& [kind, count] : counts) live[kind] = std::max(live[kind], count);
    heap = std::max(heap, bytes);
  }
};

void Play(DWORD ms) {
  DWORD end = GetCurrentTime() + ms;
  MSG msg;
  for (;;) {
    while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
    if (static_cast<LONG>(GetCurrentTime() - end) >= 0 || !run::IdleUntil(end)) break;
  }
}

TEST(DemoSoak, NothingGrowsAfterTheFirstCycle) {
  const char* setting = std::getenv("DORVIK_SOAK_HOURS");
  const int hours = setting ? std::atoi(setting) : 1;
  ASSERT_GE(hours, 1);
  const std::string samples = DORVIK_SOURCE_DIR "/samples";

  run::Settings settings;
  settings.seed = 1;
  settings.workDir = samples;  // the scenes name each other from there
  HWND host = testsupport::StartAttachedProgram(settings, "SoakHost", 640, 480);
  ASSERT_NE(0, host);
  std::string dir = *run::HostPathToDos(samples) + "\\";
  ASSERT_EQ(0, LoadAndShowPicture(hMainWnd, dir.c_str(), "demo.rud"));

  Play(2 * 32 * 1000);  // two cycles of 20 s and 12 s
  const int stretches = 12, seconds = hours * 3600 / stretches;
  Peaks first;
  for (int stretch = 0; stretch < stretches; stretch++) {
    Peaks peaks;
    for (int second = 0; second < seconds; second++) {
      Play(1000);
      peaks.Add(testing_controls::LiveObjects(), HeapInUse());
    }
    if (stretch == 0) {
      first = peaks;
      continue;
    }
    for (const auto& [kind, count] : peaks.live)
      EXPECT_LE(count, first.live[kind]) << kind << " in stretch " << stretch + 1;
    EXPECT_LE(peaks.heap, first.heap + 64 * 1024) << "heap bytes in stretch " << stretch + 1;
  }
  ASSERT_TRUE(IsWindow(hMainWnd));
  EXPECT_NE(0, hCurrentBitmap);
  SendMessage(hMainWnd, HM_CLOSE, 0, 0);
  Play(1000);
  DestroyWindow(host);
  EXPECT_FALSE(IsWindow(hMainWnd));
}

}  // namespace
