// Shared fixture of the control tests: one headless run with the program's
// resources and the control classes registered, a parent window that records
// the commands it receives, a second module holding test pictures, and
// helpers to pump messages and read pixels.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "controls/controls.h"
#include "services/services.h"
#include "win16/run.h"
#include "win16/testing.h"

namespace controls_test {

#define PARENT_CLASS "ControlTestParent"

struct Command {
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<std::string> events;  // the event log of the run
inline std::vector<Command> commands;    // WM_COMMAND received by the parent
inline std::vector<UINT> parentMouse;    // mouse button messages received by the parent
inline HINSTANCE hProgram;               // the program's module, owner of the classes
inline HINSTANCE hTestPictures;          // the module of the test pictures
inline HWND hParent;                     // visible popup, 400 x 300 at (0, 0)

inline const COLORREF kWhite = RGB(255, 255, 255);
inline const COLORREF kBlack = RGB(0, 0, 0);
inline const COLORREF kShadow = RGB(127, 127, 127);
inline const COLORREF kLtGray = RGB(192, 192, 192);

// Column x of the test pictures COLS64, COLS20, PGM_LOGO, PIC_UP (8 x 8) and
// PIC_DOWN (16 x 8).
inline COLORREF ColumnColour(int x) { return RGB(4 + x * 3, 250 - x * 2, (x * 37) & 0xFF); }

// Dispatches everything that is queued.
inline void Pump() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

inline COLORREF PixelOf(HWND hwnd, int x, int y) {
  HDC hdc = GetDC(hwnd);
  COLORREF c = GetPixel(hdc, x, y);
  ReleaseDC(hwnd, hdc);
  return c;
}

inline std::string WindowTextOf(HWND hwnd) {
  char buffer[256];
  GetWindowText(hwnd, buffer, sizeof buffer);
  return buffer;
}

// A KelCustom control of the given kind on the parent, painted.
inline HWND MakeFrame(int kind, const char* text, int x, int y, int cx, int cy, int id = -1) {
  HWND hwnd = CreateWindow(KELCUSTOM_CLASS, text, WS_CHILD | WS_VISIBLE | kind, x, y, cx, cy,
                           hParent, (HMENU)(uintptr_t)(WORD)id, hProgram, nullptr);
  UpdateWindow(hwnd);
  return hwnd;
}

// Screen coordinates of a client point of hwnd.
inline POINT ScreenPoint(HWND hwnd, int x, int y) {
  POINT pt = {x, y};
  ClientToScreen(hwnd, &pt);
  return pt;
}

// Sets hInstance to the test pictures' module for one scope, so that the
// controls load their bitmaps from it.
class TestPictures {
 public:
  TestPictures() : saved_(hInstance) { hInstance = hTestPictures; }
  ~TestPictures() { hInstance = saved_; }

 private:
  HINSTANCE saved_;
};

}  // namespace controls_test
