#include "host/driver.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "app/app.h"
#include "host/dos_path.h"
#include "host/host_program.h"
#include "host/options.h"
#include "win16/run.h"

namespace host {
namespace {

// The user switches to the window: it becomes active and its program gives it
// the keyboard focus anew.
void ActivateHostWindow(HWND hwnd) {
  SetActiveWindow(hwnd);
  FocusAnew(hwnd);
}

void PressKey(const KeyArguments& a) {
  if (a.ctrl) run::KeyEvent(VK_CONTROL, true);
  run::KeyEvent(a.key, true);
  run::KeyEvent(a.key, false);
  if (a.ctrl) run::KeyEvent(VK_CONTROL, false);
}

void Mouse(const Step& step) {
  PointArguments at = std::get<PointArguments>(step.arguments);
  run::MouseMove(at.x, at.y);
  auto button = [at](bool down) {
    run::MouseButtonEvent(run::MouseButton::Left, down, at.x, at.y);
  };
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

// True when path ("-": standard output) is where the event log is written
// (a file, a pipe, a socket or a terminal): a picture written there would be
// mixed into the log. A device that keeps nothing, such as /dev/null, takes
// both.
bool IsEventLog(const std::string& path, int logFd) {
  struct stat log, target;
  if (logFd < 0 || fstat(logFd, &log) != 0 || (S_ISCHR(log.st_mode) && !isatty(logFd)))
    return false;
  bool found = path == "-" ? fstat(STDOUT_FILENO, &target) == 0 : stat(path.c_str(), &target) == 0;
  return found && target.st_dev == log.st_dev && target.st_ino == log.st_ino;
}

std::string WrittenOverLog(const std::string& path) {
  return run::EscapeText(path) + ": the event log is written there";
}

void LogTitle() {
  HWND main = DorvikMainWindow();
  run::LogEvent("title " + run::QuoteText(main ? WindowTextOf(main) : std::string()));
}

}  // namespace

StepSource::Next ScriptSource::NextStep(bool, Step* step) {
  if (next_ == steps_.size()) return Next::End;
  *step = steps_[next_++];
  return Next::Step;
}

// Steps made from the options rather than a script have no line.
void ScriptSource::StepFailed(const Step& step, const std::string& what) {
  failed_ = true;
  if (step.line > 0)
    std::fprintf(stderr, "dorvik: %s: line %d: %s\n", name_.c_str(), step.line, what.c_str());
  else
    std::fprintf(stderr, "dorvik: %s\n", what.c_str());
}

// The window's events are served even while a `wait` runs.
bool Driver::Step() {
  if (!actions_.empty()) {
    std::function<void()> action = std::move(actions_.front());
    actions_.pop_front();
    action();
    return true;
  }
  if (waitUntil_) {
    if (static_cast<int32_t>(*waitUntil_ - GetCurrentTime()) > 0) {
      CaptureForRecording();
      run::IdleUntil(*waitUntil_);
      return true;
    }
    waitUntil_.reset();
  }
  AnswerLast();
  if (!sourceEnded_) {
    host::Step step;
    switch (source_.NextStep(settings_.blockForSteps, &step)) {
      case StepSource::Next::Step: {
        unanswered_ = step;
        const host::Step* outer = fromSource_;
        fromSource_ = &step;
        Execute(step);
        fromSource_ = outer;
        return true;
      }
      case StepSource::Next::NotYet:
        // Nothing has come: serve the window a while, then look again.
        CaptureForRecording();
        run::IdleUntil(GetCurrentTime() + kLookAgainMs);
        return true;
      case StepSource::Next::End:
        sourceEnded_ = true;
        break;
    }
  }
  if (settings_.closeAtEnd && !closeSent_) {
    closeSent_ = true;
    if (HWND main = DorvikMainWindow()) SendMessage(main, HM_CLOSE, 0, 0);
    return true;
  }
  CaptureForRecording();
  return false;
}

void Driver::Run(const host::Step& step) {
  const host::Step* outer = fromSource_;
  // With no source step set, Complain() charges a failure to the driver and not to the source.
  // unanswered_ is left alone, so the source is never told that this step is done.
  fromSource_ = nullptr;
  Execute(step);
  fromSource_ = outer;
}

void Driver::Finish() {
  StopRecording(host::Step());
  AnswerLast();
}

// The source hears that its step has run; a step is answered once.
void Driver::AnswerLast() {
  if (std::optional<host::Step> done = std::exchange(unanswered_, std::nullopt))
    source_.StepSettled(*done);
}

void Driver::Complain(const host::Step& step, const std::string& what) {
  if (&step == fromSource_) return source_.StepFailed(step, what);
  failed_ = true;
  std::fprintf(stderr, "dorvik: %s\n", what.c_str());
}

// Sends a message to Dorvik's main window and logs the answer.
void Driver::SendToMain(const host::Step& step, UINT message, WPARAM wParam, LPARAM lParam) {
  std::string name = CommandName(step.command);
  HWND main = DorvikMainWindow();
  if (!main) {
    run::LogEvent("result " + name + " none");
    return;
  }
  LRESULT answer = SendMessage(main, message, wParam, lParam);
  // The cast logs the low 32 bits as an unsigned number: an answer of -1 reads 4294967295.
  run::LogEvent("result " + name + " " + std::to_string(static_cast<DWORD>(answer)));
}

HWND Driver::NamedWindow(const host::Step& step) {
  const std::string& name = *WindowNamed(step);
  HWND hwnd = program_.Window(name);
  if (!hwnd) Complain(step, "no host window " + run::QuoteUtf8(name));
  return hwnd;
}

void Driver::ShowFile(const host::Step& step) {
  const ShowArguments& a = std::get<ShowArguments>(step.arguments);
  std::string problem;
  std::optional<std::string> dos =
      a.dosText ? a.path : DosPathOf(a.path, settings_.startDir, &problem);
  if (!dos) return Complain(step, problem);
  SendToMain(step, HM_SHOWFILE, 0, reinterpret_cast<LPARAM>(dos->c_str()));
}

void Driver::Snapshot(const host::Step& step) {
  HWND hwnd = step.command == Command::Snapshot ? program_.AnyWindow() : 0;
  if (step.command == Command::Snapshot && !hwnd) return Complain(step, "no host window");
  std::string png =
      OutputPathIn(settings_.snapshotDir, std::get<SnapshotArguments>(step.arguments).png);
  if (IsEventLog(png, settings_.eventLogFd)) return Complain(step, WrittenOverLog(png));
  errno = 0;
  if (!run::SaveSnapshot(hwnd, png))
    Complain(step,
             run::EscapeText(png) + ": " + (errno ? std::strerror(errno) : "cannot be saved"));
}

void Driver::StartRecording(const host::Step& step) {
  if (recorder_) return Complain(step, "a recording runs already");
  HWND hwnd = program_.AnyWindow();
  if (!hwnd) return Complain(step, "no host window");
  const RecordArguments& a = std::get<RecordArguments>(step.arguments);
  std::string out = OutputPathIn(settings_.snapshotDir, a.path);
  if (IsEventLog(out, settings_.eventLogFd)) return Complain(step, WrittenOverLog(out));
  std::string error;
  recorder_ = record::Recorder::Start(hwnd, out, a.plannedMs, &error);
  if (!recorder_) Complain(step, error);
}

// Without a recording (one that could not start was reported already) there
// is nothing to stop.
void Driver::StopRecording(const host::Step& step) {
  if (!recorder_) return;
  // Taken out of the member first, so the driver is free for a new recording even when finishing
  // this one fails.
  std::unique_ptr<record::Recorder> recorder = std::move(recorder_);
  if (!recorder->Finish()) Complain(step, recorder->error());
}

void Driver::CaptureForRecording() {
  if (recorder_ && !recorder_->CaptureCurrentPicture()) {
    Complain(host::Step(), recorder_->error());
    recorder_.reset();
  }
}

void Driver::Execute(const host::Step& step) {
  switch (step.command) {
    case Command::Window: {
      const WindowSizeArguments& a = std::get<WindowSizeArguments>(step.arguments);
      if (program_.Window(a.name))
        return Complain(step, "window " + run::QuoteUtf8(a.name) + " exists");
      if (!program_.OpenWindow(a.name, a.width, a.height))
        Complain(step, "cannot create the window");
      return;
    }
    case Command::Attach: {
      const std::string& name = std::get<WindowArguments>(step.arguments).name;
      HWND hwnd = program_.Window(name);
      if (!hwnd && name == "host" && !program_.AnyWindow()) {
        WindowSizeArguments plain;
        hwnd = program_.OpenWindow(plain.name, plain.width, plain.height);
      }
      if (!hwnd) return Complain(step, "no host window " + run::QuoteUtf8(name));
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
    case Command::Send: {
      const SendArguments& a = std::get<SendArguments>(step.arguments);
      return SendToMain(step, a.code, a.wParam, a.lParam);
    }
    case Command::Destroy:
      if (HWND hwnd = NamedWindow(step)) DestroyWindow(hwnd);
      return;
    case Command::Resize: {
      const WindowSizeArguments& a = std::get<WindowSizeArguments>(step.arguments);
      if (HWND hwnd = NamedWindow(step)) ResizeHostClient(hwnd, a.width, a.height);
      return;
    }
    case Command::Activate:
      if (HWND hwnd = NamedWindow(step)) ActivateHostWindow(hwnd);
      return;
    case Command::Key:
      return PressKey(std::get<KeyArguments>(step.arguments));
    case Command::Click:
    case Command::DoubleClick:
    case Command::Press:
    case Command::Release:
    case Command::Move:
      return Mouse(step);
    case Command::Wait:
      waitUntil_ = GetCurrentTime() + std::get<WaitArguments>(step.arguments).ms;
      return;
    case Command::Answer:
      return run::SetAnswerPolicy(std::get<AnswerArguments>(step.arguments).policy);
    case Command::Snapshot:
    case Command::SnapshotScreen:
      return Snapshot(step);
    case Command::Title:
      return LogTitle();
    case Command::Record:
      return StartRecording(step);
    case Command::RecordStop:
      return StopRecording(step);
  }
}

}  // namespace host
