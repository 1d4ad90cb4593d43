#include "host/host_program.h"

#include <algorithm>
#include <vector>

#include "win16/run.h"

namespace host {
namespace {

const char kHostClass[] = "DorvikHost";
const char kMainClass[] = "Dorvik";
const char kScreenClass[] = "Dorvik_Screen";
const RESOURCE_MODULE kHostModule = {"DORVHOST", nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0};

struct HostWindowEntry {
  std::string name;
  HWND hwnd;
};

HINSTANCE g_instance = 0;
std::vector<HostWindowEntry> g_windows;  // in order of creation
int g_created = 0;                       // windows made so far, for their places

LRESULT HostWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      run::LogEvent("command " + std::to_string(wParam) + " " +
                    std::to_string(static_cast<LONG>(lParam)));
      return 0;
    case WM_DESTROY:
      std::erase_if(g_windows, [hwnd](const HostWindowEntry& e) { return e.hwnd == hwnd; });
      return 0;
    default:
      return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassName(hwnd, name, sizeof name);
  return name;
}

}  // namespace

bool StartHostProgram() {
  g_instance = run::LoadModule(&kHostModule);
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = HostWndProc;
  wc.hInstance = g_instance;
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = kHostClass;
  return g_instance != 0 && RegisterClass(&wc) != 0;
}

void EndHostProgram() {
  while (!g_windows.empty()) {
    HWND hwnd = g_windows.back().hwnd;
    if (!DestroyWindow(hwnd)) g_windows.pop_back();
  }
  if (g_instance) {
    UnregisterClass(kHostClass, g_instance);
    run::FreeModule(g_instance);
  }
  g_instance = 0;
  g_created = 0;
}

HWND CreateHostWindow(const std::string& name, int width, int height) {
  int place = 32 * g_created;
  HWND hwnd = CreateWindow(kHostClass, name.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, place,
                           place, width, height, 0, 0, g_instance, nullptr);
  if (!hwnd) return 0;
  ++g_created;
  g_windows.push_back({name, hwnd});
  ResizeHostClient(hwnd, width, height);
  ShowWindow(hwnd, SW_SHOWNORMAL);
  UpdateWindow(hwnd);
  return hwnd;
}

HWND HostWindow(const std::string& name) {
  for (const HostWindowEntry& e : g_windows)
    if (e.name == name) return e.hwnd;
  return 0;
}

HWND AnyHostWindow() {
  if (HWND hwnd = HostWindow("host")) return hwnd;
  return g_windows.empty() ? 0 : g_windows.front().hwnd;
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

bool IsHostWindow(HWND hwnd) {
  return std::any_of(g_windows.begin(), g_windows.end(),
                     [hwnd](const HostWindowEntry& e) { return e.hwnd == hwnd; });
}

HWND DorvikMainWindow() { return FindWindow(kMainClass, nullptr); }

std::string NameOfWindow(HWND hwnd) {
  if (hwnd == 0) return "none";
  if (IsHostWindow(hwnd)) return "host";
  std::string cls = ClassOf(hwnd);
  if (cls == kMainClass) return "main";
  if (cls == kScreenClass) return "screen";
  return "other";
}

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
