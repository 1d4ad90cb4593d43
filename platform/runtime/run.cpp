// The run: starting and ending the platform, the event log and how it names
// windows, the message-box answer policy, simulated input and snapshots.
#include "win16/run.h"

#include "display/png.h"
#include "display/window.h"
#include "gdi/screen.h"
#include "kernel/kernel_run.h"
#include "kernel/modules.h"
#include "runtime/clock.h"
#include "user/user_run.h"
#include "win16/user.h"

namespace run {
namespace {

Settings g_settings;
std::function<void(const std::string&)> g_sink;
std::function<std::string(HWND)> g_namer;
AnswerPolicy g_policy = AnswerPolicy::Default;

}  // namespace

void Start(const Settings& settings) {
  g_settings = settings;
  g_policy = AnswerPolicy::Default;
  runtime::UseVirtualClock(settings.headless);
  kernel::Start(settings);
  gdi::StartDisplay(settings.screenWidth, settings.screenHeight, settings.depth);
  user::Start(settings);
  kernel::SetModuleReleaseHandler(user::ReleaseModule);
  if (!settings.headless) display::OpenWindow(settings.screenWidth, settings.screenHeight);
}

void Finish() {
  SetIdleHandler(nullptr);
  SetWindowEvents({});
  g_namer = nullptr;
  display::CloseWindow();
  user::Finish();
  gdi::StopDisplay();
  kernel::Finish();
}

const Settings& CurrentSettings() { return g_settings; }

void SetEventSink(std::function<void(const std::string& line)> sink) { g_sink = std::move(sink); }

void LogEvent(const std::string& line) {
  if (g_sink) g_sink(line);
}

void SetWindowNamer(std::function<std::string(HWND)> namer) { g_namer = std::move(namer); }

std::string WindowName(HWND hwnd) {
  if (hwnd == 0) return "none";
  return g_namer ? g_namer(hwnd) : "other";
}

// A line feed is escaped as \n as well, so that every event stays one line.
std::string QuoteText(std::string_view cp932) {
  std::string out = "\"";
  for (char c : Cp932ToUtf8(cp932)) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out + "\"";
}

void SetAnswerPolicy(AnswerPolicy policy) { g_policy = policy; }
AnswerPolicy GetAnswerPolicy() { return g_policy; }

void MouseMove(int x, int y) { user::InjectMouseMove(x, y); }
void MouseButtonEvent(MouseButton button, bool down, int x, int y) {
  user::InjectMouseButton(button, down, x, y);
}
void KeyEvent(int virtualKey, bool down) { user::InjectKey(virtualKey, down); }

// The part of the area that lies on the screen is saved; an area wholly off
// the screen (or a destroyed window) saves nothing and fails.
bool SaveSnapshot(HWND hwnd, const std::string& pngPath) {
  const gdi::Surface& screen = gdi::Screen();
  RECT area{0, 0, screen.width, screen.height};
  if (hwnd != 0) {
    if (!IsWindow(hwnd)) return false;
    RECT client;
    GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ClientToScreen(hwnd, &origin);
    area = {origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
  }
  return display::SaveScreenPng(area, pngPath);
}

}  // namespace run
