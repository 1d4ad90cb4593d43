#include "host/driver.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>

#include "app/app.h"
#include "host/dos_path.h"
#include "host/host_windows.h"
#include "win16/run.h"

namespace host {
namespace {

std::vector<Step> g_steps;
size_t g_next = 0;
DriverSettings g_settings;
std::optional<DWORD> g_waitUntil;
bool g_closeSent = false;
bool g_failed = false;
std::deque<std::function<void()>> g_actions;

// Steps made from the options rather than a script have no line.
void Complain(const Step& step, const std::string& what) {
  g_failed = true;
  if (step.line > 0)
    std::fprintf(stderr, "dorvik: line %d: %s\n", step.line, what.c_str());
  else
    std::fprintf(stderr, "dorvik: %s\n", what.c_str());
}

// Sends a message to Dorvik's main window and logs the answer.
void SendToMain(const Step& step, UINT message, WPARAM wParam, LPARAM lParam) {
  std::string name = CommandName(step.command);
  HWND main = DorvikMainWindow();
  if (!main) {
    run::LogEvent("result " + name + " none");
    return;
  }
  LRESULT answer = SendMessage(main, message, wParam, lParam);
  run::LogEvent("result " + name + " " + std::to_string(static_cast<DWORD>(answer)));
}

HWND NamedWindow(const Step& step) {
  HWND hwnd = HostWindow(step.name);
  if (!hwnd) Complain(step, "no host window \"" + step.name + "\"");
  return hwnd;
}

// The user switches to the window: it becomes active and its program gives it
// the keyboard focus anew (an attached window hands it on to Dorvik's screen
// window), also when it had the focus already.
void ActivateHostWindow(HWND hwnd) {
  SetActiveWindow(hwnd);
  if (GetFocus() == hwnd) SetFocus(0);
  SetFocus(hwnd);
}

void ShowFile(const Step& step) {
  std::optional<std::string> dos = step.command == Command::ShowRaw || step.count == 1
                                       ? std::optional<std::string>(step.text)
                                       : DosPathOf(step.text, g_settings.startDir);
  if (!dos && !run::Utf8ToCp932(step.text))
    return Complain(step, "\"" + step.text + "\" cannot be written in code page 932");
  if (!dos) return Complain(step, "no drive letter is free for \"" + step.text + "\"");
  SendToMain(step, HM_SHOWFILE, 0, reinterpret_cast<LPARAM>(dos->c_str()));
}

void PressKey(const Step& step) {
  if (step.ctrl) run::KeyEvent(VK_CONTROL, true);
  run::KeyEvent(step.key, true);
  run::KeyEvent(step.key, false);
  if (step.ctrl) run::KeyEvent(VK_CONTROL, false);
}

void Mouse(const Step& step) {
  int x = static_cast<int>(step.numbers[0]), y = static_cast<int>(step.numbers[1]);
  run::MouseMove(x, y);
  auto button = [x, y](bool down) { run::MouseButtonEvent(run::MouseButton::Left, down, x, y); };
  switch (step.command) {
    case Command::Click:
      button(true), button(false);
      break;
    case Command::DoubleClick:
      button(true), button(false), button(true), button(false);
      break;
    case Command::Press:
      button(true);
      break;
    case Command::Release:
      button(false);
      break;
    default:
      break;
  }
}

run::AnswerPolicy PolicyOf(const std::string& name) {
  if (name == "ok") return run::AnswerPolicy::Ok;
  if (name == "cancel") return run::AnswerPolicy::Cancel;
  if (name == "retry") return run::AnswerPolicy::Retry;
  if (name == "manual") return run::AnswerPolicy::Manual;
  return run::AnswerPolicy::Default;
}

void LogTitle() {
  HWND main = DorvikMainWindow();
  std::string title;
  if (main) {
    title.resize(GetWindowTextLength(main) + 1);
    title.resize(GetWindowText(main, title.data(), static_cast<int>(title.size())));
  }
  run::LogEvent("title " + run::QuoteText(title));
}

}  // namespace

void RunStep(const Step& step) {
  const long* n = step.numbers;
  switch (step.command) {
    case Command::Window:
      if (HostWindow(step.name)) return Complain(step, "window \"" + step.name + "\" exists");
      if (!CreateHostWindow(step.name, n[0], n[1])) Complain(step, "cannot create the window");
      return;
    case Command::Attach: {
      HWND hwnd = HostWindow(step.name);
      if (!hwnd && step.name == "host" && !AnyHostWindow())
        hwnd = CreateHostWindow("host", 640, 480);
      if (!hwnd) return Complain(step, "no host window \"" + step.name + "\"");
      return SendToMain(step, HM_ATTACH, hwnd, 0);
    }
    case Command::Show:
    case Command::ShowRaw:
      return ShowFile(step);
    case Command::Width:
      return SendToMain(step, HM_GETWIDTH, 0, 0);
    case Command::Height:
      return SendToMain(step, HM_GETHEIGHT, 0, 0);
    case Command::About:
      return SendToMain(step, HM_ABOUT, 0, 0);
    case Command::SysAbout:
      return SendToMain(step, WM_SYSCOMMAND, IDM_ABOUT, 0);
    case Command::Close:
      return SendToMain(step, HM_CLOSE, 0, 0);
    case Command::Send:
      return SendToMain(step, static_cast<UINT>(n[0]), static_cast<WPARAM>(n[1]),
                        static_cast<LPARAM>(static_cast<LONG>(static_cast<DWORD>(n[2]))));
    case Command::Destroy:
      if (HWND hwnd = NamedWindow(step)) DestroyWindow(hwnd);
      return;
    case Command::Resize:
      if (HWND hwnd = NamedWindow(step)) ResizeHostClient(hwnd, n[0], n[1]);
      return;
    case Command::Activate:
      if (HWND hwnd = NamedWindow(step)) ActivateHostWindow(hwnd);
      return;
    case Command::Key:
      return PressKey(step);
    case Command::Click:
    case Command::DoubleClick:
    case Command::Press:
    case Command::Release:
    case Command::Move:
      return Mouse(step);
    case Command::Wait:
      g_waitUntil = GetCurrentTime() + static_cast<DWORD>(n[0]);
      return;
    case Command::Answer:
      return run::SetAnswerPolicy(PolicyOf(step.text));
    case Command::Snapshot:
    case Command::SnapshotScreen: {
      HWND hwnd = step.command == Command::Snapshot ? AnyHostWindow() : 0;
      if (step.command == Command::Snapshot && !hwnd) return Complain(step, "no host window");
      std::filesystem::path png = step.text;
      if (png.is_relative() && !g_settings.snapshotDir.empty()) png = g_settings.snapshotDir / png;
      if (!run::SaveSnapshot(hwnd, png.string())) Complain(step, "cannot save " + png.string());
      return;
    }
    case Command::Title:
      return LogTitle();
  }
}

void StartDriver(std::vector<Step> steps, const DriverSettings& settings) {
  g_steps = std::move(steps);
  g_next = 0;
  g_settings = settings;
  g_waitUntil.reset();
  g_closeSent = false;
  g_failed = false;
  g_actions.clear();
}

// The window's events are served even while a `wait` runs.
bool DriverStep() {
  if (!g_actions.empty()) {
    std::function<void()> action = std::move(g_actions.front());
    g_actions.pop_front();
    action();
    return true;
  }
  if (g_waitUntil) {
    if (static_cast<int32_t>(*g_waitUntil - GetCurrentTime()) > 0) {
      run::IdleUntil(*g_waitUntil);
      return true;
    }
    g_waitUntil.reset();
  }
  if (g_next < g_steps.size()) {
    Step step = g_steps[g_next++];
    RunStep(step);
    return true;
  }
  if (g_settings.closeAtEnd && !g_closeSent) {
    g_closeSent = true;
    if (HWND main = DorvikMainWindow()) SendMessage(main, HM_CLOSE, 0, 0);
    return true;
  }
  return false;
}

bool StepFailed() { return g_failed; }

void QueueAction(std::function<void()> action) { g_actions.push_back(std::move(action)); }

}  // namespace host
