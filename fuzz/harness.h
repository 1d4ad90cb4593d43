// What the fuzz targets share: one headless run with the program started and
// attached to a host window, a scratch folder for the files of an input, and
// the check that an input leaves no platform object behind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>

#include "anim/anim.h"
#include "app/app.h"
#include "picture/picture.h"
#include "services/services.h"
#include "tests/support/scratch_dir.h"
#include "win16/run.h"
#include "win16/testing.h"

namespace fuzz {

inline std::filesystem::path scratchHost;   // the input's files
inline std::string scratchDos;              // the same folder as a DOS directory, with "\"
inline HWND hostWindow;                     // the window the program is attached to
inline std::deque<std::string> lastEvents;  // the run's latest event lines, for a finding

// Starts the run (a small screen of `depth` bits, message boxes answered at
// once) and the program, attached to a host window. Once per process.
inline void StartProgram(int depth = 24) {
  static bool started = false;
  if (started) return;
  started = true;
  static testsupport::ScratchDir scratch;  // removed as the process ends
  scratchHost = scratch.path();
  run::Settings settings;
  settings.headless = true;
  settings.workDir = scratchHost.string();  // next scripts are looked up there
  settings.screenWidth = 320;
  settings.screenHeight = 240;
  settings.depth = depth;
  settings.seed = 1;
  run::Start(settings);
  run::SetEventSink([](const std::string& line) {
    lastEvents.push_back(line);
    if (lastEvents.size() > 12) lastEvents.pop_front();
  });
  run::SetAnswerPolicy(run::AnswerPolicy::Default);
  HINSTANCE instance = run::LoadModule(&kDorvikResources);
  if (!InitInstance(instance, 0, (LPSTR) "")) {
    std::fprintf(stderr, "fuzz: the program did not start\n");
    std::abort();
  }
  WNDCLASS wc = {};
  wc.lpfnWndProc = DefWindowProc;
  wc.hInstance = instance;
  wc.lpszClassName = "FuzzHost";
  RegisterClass(&wc);
  hostWindow = CreateWindow("FuzzHost", "Host", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, 0, 0,
                            instance, nullptr);
  SendMessage(hMainWnd, HM_ATTACH, hostWindow, 0);

  scratchDos = *run::HostPathToDos(scratchHost.string()) + "\\";
}

inline void WriteScratch(const std::string& name, std::string_view bytes) {
  std::ofstream(scratchHost / name, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void ClearScratch() {
  for (const auto& entry : std::filesystem::directory_iterator(scratchHost))
    std::filesystem::remove_all(entry.path());
}

inline std::string ScratchDosPath(const std::string& name) { return scratchDos + name; }

// Handles what is waiting (paints, posted messages) without idling.
inline void Pump() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

// Lets `ms` milliseconds of virtual time pass through the message loop, as a
// program's own loop would: the program's timers fire, and the run idles
// between them (which also ends its count of message boxes answered in a row).
inline void RunFor(DWORD ms) {
  const UINT kEndTimer = 0x7A00;
  SetTimer(hostWindow, kEndTimer, ms, nullptr);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) {
    if (msg.message == WM_TIMER && msg.hwnd == hostWindow && msg.wParam == kEndTimer) break;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  KillTimer(hostWindow, kEndTimer);
}

// Back to no picture and no animation: an empty script resets the tables and
// timers, then the current picture is deleted.
inline void ResetProgram() {
  WriteScratch("reset.rud", "Rud Data\r\n");
  LoadAnimationScript(hMainWnd, scratchDos.c_str(), "reset.rud");
  if (hCurrentBitmap) DeleteObject(hCurrentBitmap);
  if (hCurrentPalette) DeleteObject(hCurrentPalette);
  ClearCurrentPicture();
  RunFor(1);
  ClearScratch();
}

// StartProgram, then one failing show and a reset: what the first message box
// and the first paint create once is made before any input, so that it is not
// taken for a leak of the first one.
inline void StartProgramPastFirstBox(int depth = 24) {
  StartProgram(depth);
  LoadAndShowPicture(hMainWnd, scratchDos.c_str(), "missing.bmp");
  ResetProgram();
}

inline std::string Describe(const std::map<std::string, int>& live) {
  std::string text;
  for (const auto& [kind, count] : live) text += " " + kind + "=" + std::to_string(count);
  return text;
}

// Aborts (a finding) when the live objects differ from those before the input.
class LeakCheck {
 public:
  LeakCheck() : before_(testing_controls::LiveObjects()) { ++inputs; }
  void Verify() const {
    auto after = testing_controls::LiveObjects();
    if (after == before_) return;
    std::fprintf(stderr,
                 "fuzz: objects leaked by input %ld of this run\n  before:%s\n  after: %s\n",
                 inputs, Describe(before_).c_str(), Describe(after).c_str());
    for (const std::string& line : lastEvents) std::fprintf(stderr, "  event: %s\n", line.c_str());
    std::abort();
  }

 private:
  static inline long inputs = 0;
  std::map<std::string, int> before_;
};

// Reads little-endian numbers from the front of an input.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  unsigned Take16() {
    unsigned v = 0;
    for (int i = 0; i < 2 && pos_ < size_; i++)
      v |= static_cast<unsigned>(data_[pos_++]) << (8 * i);
    return v;
  }
  unsigned Take8() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string_view Rest() const {
    return {reinterpret_cast<const char*>(data_ + pos_), size_ - pos_};
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace fuzz
