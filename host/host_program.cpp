#include "host/host_program.h"

#include <algorithm>
#include <array>
#include <bit>

#include "win16/run.h"

namespace host {
namespace {

const char kHostClass[] = "DorvikHost";
const char kMainClass[] = "Dorvik";
const char kScreenClass[] = "Dorvik_Screen";
const RESOURCE_MODULE kHostModule = {"DORVHOST", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};

// Each host window keeps its program's address in its extra bytes, a word at
// a time, so that the window procedure finds the program that made it.
using ProgramWords = std::array<WORD, sizeof(HostProgram*) / sizeof(WORD)>;

void KeepProgram(HWND hwnd, HostProgram* program) {
  ProgramWords words = std::bit_cast<ProgramWords>(program);
  for (size_t i = 0; i < words.size(); ++i)
    SetWindowWord(hwnd, static_cast<int>(i * sizeof(WORD)), words[i]);
}

HostProgram* ProgramOf(HWND hwnd) {
  ProgramWords words;
  for (size_t i = 0; i < words.size(); ++i)
    words[i] = GetWindowWord(hwnd, static_cast<int>(i * sizeof(WORD)));
  return std::bit_cast<HostProgram*>(words);
}

std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassName(hwnd, name, sizeof name);
  return name;
}

}  // namespace

LRESULT HostProgram::WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      KeepProgram(hwnd, static_cast<HostProgram*>(
                            reinterpret_cast<const CREATESTRUCT*>(lParam)->lpCreateParams));
      return DefWindowProc(hwnd, message, wParam, lParam);
    case WM_COMMAND:
      run::LogEvent("command " + std::to_string(wParam) + " " +
                    std::to_string(static_cast<LONG>(lParam)));
      if (HostProgram* program = ProgramOf(hwnd); program && program->onCommand_)
        program->onCommand_(wParam);
      return 0;
    case WM_DESTROY:
      if (HostProgram* program = ProgramOf(hwnd)) program->Forget(hwnd);
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

bool HostProgram::Start() {
  instance_ = run::LoadModule(&kHostModule);
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = WindowProc;
  wc.cbWndExtra = sizeof(HostProgram*);
  wc.hInstance = instance_;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kHostClass;
  return instance_ != 0 && RegisterClass(&wc) != 0;
}

void HostProgram::End() {
  while (!windows_.empty()) {
    HWND hwnd = windows_.back().hwnd;
    if (!DestroyWindow(hwnd)) windows_.pop_back();
  }
  if (instance_) {
    UnregisterClass(kHostClass, instance_);
    run::FreeModule(instance_);
  }
  instance_ = 0;
  opened_ = 0;
}

HWND HostProgram::OpenWindow(const std::string& name, int width, int height) {
  int place = 32 * opened_;
  HWND hwnd = CreateWindow(kHostClass, name.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place,
                           place, width, height, 0, 0, instance_, this);
  if (!hwnd) return 0;
  ++opened_;
  windows_.push_back({name, hwnd});
  ResizeHostClient(hwnd, width, height);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  return hwnd;
}

void HostProgram::Forget(HWND hwnd) {
  std::erase_if(windows_, [hwnd](const Entry& e) { return e.hwnd == hwnd; });
}

HWND HostProgram::Window(const std::string& name) const {
  for (const Entry& e : windows_)
    if (e.name == name) return e.hwnd;
  return 0;
}

HWND HostProgram::AnyWindow() const {
  if (HWND hwnd = Window("host")) return hwnd;
  return windows_.empty() ? 0 : windows_.front().hwnd;
}

bool HostProgram::Owns(HWND hwnd) const {
  return std::any_of(windows_.begin(), windows_.end(),
                     [hwnd](const Entry& e) { return e.hwnd == hwnd; });
}

std::string HostProgram::NameOf(HWND hwnd) const {
  if (hwnd == 0) return "none";
  if (Owns(hwnd)) return "host";
  if (ClassOf(hwnd) == kMainClass) return "main";
  if (IsDorvikScreen(hwnd)) return "screen";
  return "other";
}

// The frame's size is what the window rectangle has beyond the client area.
void ResizeHostClient(HWND hwnd, int width, int height) {
  RECT outer, client;
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &client);
  int frameX = (outer.right - outer.left) - client.right;
  int frameY = (outer.bottom - outer.top) - client.bottom;
  MoveWindow(hwnd, outer.left, outer.top, width + frameX, height + frameY, TRUE);
}

HWND DorvikMainWindow() { return FindWindow(kMainClass, nullptr); }

bool IsDorvikScreen(HWND hwnd) { return ClassOf(hwnd) == kScreenClass; }

std::string WindowTextOf(HWND hwnd) {
  std::string text(GetWindowTextLength(hwnd) + 1, '\0');
  text.resize(GetWindowText(hwnd, text.data(), static_cast<int>(text.size())));
  return text;
}

void FocusAnew(HWND hwnd) {
  if (GetFocus() == hwnd) SetFocus(0);
  SetFocus(hwnd);
}

}  // namespace host
