/*
 * Runs Dorvik's WinMain once between run::Start and run::Finish, with a Driver carrying out the
 * steps of a StepSource. WinMain holds control during the run, and the host works from the idle
 * handler, which steps the driver. Message boxes and commands travel the other way, through
 * observers, to the source. The handlers refer to locals of RunSession, so its order of setup and
 * teardown matters.
 */
#include "host/session.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "app/app.h"
#include "host/driver.h"
#include "host/host_program.h"
#include "host/window_follower.h"
#include "win16/run.h"
#include "win16/testing.h"

namespace host {
namespace {

// The run's event log: to the sink when given, else where the options say (a
// snapshot written to standard output takes it from the event log), else
// nowhere. It is the platform's event sink for as long as it lives.
class EventLog {
 public:
  EventLog(const Options& o, EventSink sink) : control_(o.control) {
    std::optional<std::string> target = o.events;
    // An absent snapshot also differs from "-", so a headless run logs to standard output by
    // default; a run with a window logs only when a target or sink is given.
    if (!target && o.headless && o.snapshot != "-") target = "-";
    if (!sink && target) {
      file_ = *target == "-" ? stdout : std::fopen(target->c_str(), "w");
      if (!file_) return;
      sink = [file = file_](const std::string& line) {
        std::fputs(line.c_str(), file);
        std::fputc('\n', file);
        std::fflush(file);
      };
    }
    run::SetEventSink(std::move(sink));
    open_ = true;
  }
  ~EventLog() {
    // The sink writes to file_, so it is detached before the file is closed.
    run::SetEventSink(nullptr);
    if (file_ && file_ != stdout) std::fclose(file_);
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // False when its file cannot be written (errno says why).
  bool Open() const { return open_; }
  // Where the lines are written: the log's file, standard output under
  // `--control -`, or -1.
  int Descriptor() const {
    if (file_) return fileno(file_);
    return control_ == "-" ? STDOUT_FILENO : -1;
  }

 private:
  std::optional<std::string> control_;
  FILE* file_ = nullptr;
  bool open_ = false;
};

run::Settings SettingsOf(const Options& o) {
  run::Settings s;
  s.headless = o.headless;
  s.screenWidth = o.screenWidth;
  s.screenHeight = o.screenHeight;
  s.depth = o.depth;
  s.seed = o.seed;
  s.mode = o.mode;
  s.drives = o.drives;
  s.workDir = o.workDir;
  s.windowsDir = o.windowsDir;
  s.memory = o.memory;
  const char* font = std::getenv("DORVIK_FONT");
  s.fontPath = !o.font.empty() ? o.font : font ? font : "";
  s.screenFollowsWindow = !o.fixedScreen;
  s.windowScale = o.scale;
  return s;
}

int LeakCheck() {
  auto live = testing_controls::LiveObjects();
  for (const auto& [kind, count] : live)
    std::fprintf(stderr, "leaked %s %d\n", kind.c_str(), count);
  return live.empty() ? 0 : kLeakStatus;
}

}  // namespace

int RunSession(const Options& o, std::vector<Step> steps) {
  ScriptSource script(std::move(steps), o.script.value_or(""));
  return RunSession(o, script);
}

int RunSession(const Options& o, StepSource& source, EventSink events) {
  EventLog log(o, std::move(events));
  if (!log.Open()) {
    // Opening fails only for a named file, and that name can come only from o.events, so the
    // dereference is valid here.
    std::fprintf(stderr, "dorvik: %s: %s\n", o.events->c_str(), std::strerror(errno));
    return 2;
  }
  run::Start(SettingsOf(o));
  if (!o.headless && !run::WindowOpen()) {
    std::fprintf(stderr, "dorvik: cannot open a window (%s); use --headless\n",
                 run::WindowError().c_str());
    run::Finish();
    return 2;
  }
  std::error_code ec;
  DriverSettings settings;
  settings.startDir = o.workDir.empty() ? std::filesystem::current_path(ec).string() : o.workDir;
  settings.closeAtEnd = o.headless || o.control;
  settings.blockForSteps = o.headless;
  settings.snapshotDir = o.snapshotDir;
  settings.eventLogFd = log.Descriptor();
  HostProgram program;
  Driver driver(source, program, settings);

  run::SetWindowNamer([&program](HWND hwnd) { return program.NameOf(hwnd); });
  // Serves an exit that does not return through WinMain: the code after that call never runs, so
  // the driver is finished and the exit logged here. _Exit runs no destructors and need not flush
  // stdio, hence the fflush. Leaks and failed steps do not change this status.
  run::SetExitHandler([&driver](int status) {
    driver.Finish();
    run::LogEvent("exit " + std::to_string(status));
    std::fflush(nullptr);
    std::_Exit(status & 0xFF);
  });
  if (!program.Start()) {
    std::fprintf(stderr, "dorvik: the host cannot register its window class\n");
    run::Finish();
    return 2;
  }
  // The source learns what Dorvik does from the happenings themselves.
  run::SetMessageBoxObserver([&source](const run::MessageBoxShown& box) { source.BoxShown(box); });
  program.OnCommand([&source](WPARAM id) { source.CommandReceived(id); });
  for (const PlannedFault& f : o.faults) testing_controls::FailCall(f.fault, f.nth, f.count);
  std::optional<WindowFollower> follower;
  if (o.headless) {
    run::SetIdleHandler([&driver] { return driver.Step(); });
  } else {
    follower.emplace(driver, program, !o.fixedScreen, o.files);
    // The driver steps only when KeepInStep reports no change, so following the window goes before
    // the next step.
    run::SetIdleHandler([&driver, &follower] { return follower->KeepInStep() || driver.Step(); });
  }

  HINSTANCE dorvik = run::LoadModule(&kDorvikResources);
  // The real window shows Dorvik's icon, the one its main window class gets.
  if (!o.headless) run::SetWindowIcon(LoadIcon(dorvik, "ICON_1"));
  auto cmdline = run::Utf8ToCp932(o.cmdline);
  // Text that cannot be converted becomes an empty command line; the local string gives WinMain a
  // writable buffer.
  std::string tail = cmdline ? *cmdline : std::string();
  int code = WinMain(dorvik, 0, tail.data(), SW_SHOWNORMAL);
  driver.Finish();
  run::LogEvent("exit " + std::to_string(code));

  run::SetIdleHandler(nullptr);
  run::SetMessageBoxObserver(nullptr);
  testing_controls::ClearFaults();
  program.End();
  run::FreeModule(dorvik);
  // Counted once the host's program has ended and the module is freed, so what they release is not
  // reported, and before run::Finish.
  int leaks = LeakCheck();
  run::Finish();
  if (leaks) return leaks;
  // Leaks outrank a failed step, which outranks Dorvik's own code. Only the low 8 bits of that
  // code remain: 256 becomes 0 and -1 becomes 255.
  return driver.Failed() ? kStepFailedStatus : code & 0xFF;
}

}  // namespace host
