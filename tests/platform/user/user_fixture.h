// A headless run for USER tests: a 640 x 480 screen, a recorded message log
// for windows of the test class, and helpers to pump the queue.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "user/user_run.h"
#include "win16/run.h"
#include "win16/testing.h"
#include "windows.h"

namespace usertest {

struct Seen {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Seen>& Log() {
  static std::vector<Seen> log;
  return log;
}

// What the test class answers, by message; unanswered ones go to DefWindowProc.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& Answer() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> answer;
  return answer;
}

inline LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back({hwnd, message, wParam, lParam});
  LRESULT r = 0;
  if (Answer() && Answer()(hwnd, message, wParam, lParam, &r)) return r;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The messages of one window, in order, optionally only those in `only`.
inline std::vector<UINT> MessagesOf(HWND hwnd, std::vector<UINT> only = {}) {
  std::vector<UINT> out;
  for (const Seen& s : Log()) {
    if (s.hwnd != hwnd) continue;
    if (!only.empty() && std::find(only.begin(), only.end(), s.message) == only.end()) continue;
    out.push_back(s.message);
  }
  return out;
}

inline int Count(HWND hwnd, UINT message) {
  int n = 0;
  for (const Seen& s : Log()) n += s.hwnd == hwnd && s.message == message;
  return n;
}

constexpr HINSTANCE kInstance = 0x0100;
constexpr char kClass[] = "UserTest";

class UserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    run::Settings s;
    s.screenWidth = 640;
    s.screenHeight = 480;
    s.depth = depth_;
    run::Start(s);
    run::SetAnswerPolicy(run::AnswerPolicy::Manual);
    Log().clear();
    Answer() = nullptr;
    events_.clear();
    run::SetEventSink([this](const std::string& line) { events_.push_back(line); });
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    wc.hInstance = kInstance;
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kClass;
    ASSERT_NE(RegisterClass(&wc), 0);
  }

  void TearDown() override {
    run::SetIdleHandler(nullptr);
    run::SetEventSink(nullptr);
    testing_controls::ClearFaults();
    Answer() = nullptr;
    run::Finish();
  }

  HWND Top(int x, int y, int w, int h, DWORD style = WS_OVERLAPPED | WS_VISIBLE) {
    return CreateWindow(kClass, "top", style, x, y, w, h, 0, 0, kInstance, nullptr);
  }
  HWND Child(HWND parent, int x, int y, int w, int h, WORD id = 1,
             DWORD style = WS_CHILD | WS_VISIBLE) {
    return CreateWindow(kClass, "", style, x, y, w, h, parent, (HMENU)id, kInstance, nullptr);
  }

  // Dispatches everything that is ready now (no idle step).
  void Pump() {
    MSG m;
    for (int guard = 0; guard < 10000 && PeekMessage(&m, 0, 0, 0, PM_REMOVE); ++guard) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }

  std::vector<std::string> events_;
  int depth_ = 24;
};

}  // namespace usertest
