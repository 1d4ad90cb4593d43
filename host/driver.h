// The host driver: a state machine behind the run's idle step. Each call of
// Step() does at most one thing, in this order of states:
//   actions   work from outside the steps (the real window's events);
//   waiting   a `wait` step has not run out: the clock moves on;
//   answering the system is idle after a step: its source hears so;
//   stepping  the source's next step runs;
//   closing   the source has ended: HM_CLOSE is sent once (when asked for);
//   ended     nothing to do: the platform's own idle work goes on.
// A step that sends a message whose answer waits on a modal loop is re-entered
// from inside that loop: the loop's idle calls run the following steps, and
// the step's `result` is logged when its send returns. Whenever the driver
// lets the clock move on (waiting, or ended), a running recording first
// captures the picture.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/record/recorder.h"
#include "host/script.h"
#include "win16/run.h"
#include "windows.h"

namespace host {

class HostProgram;

// Where the driver's steps come from: a whole script, or lines as they arrive.
class StepSource {
 public:
  enum class Next { Step, NotYet, End };
  virtual ~StepSource() = default;
  // The next step. With block false, NotYet when none has come yet.
  virtual Next NextStep(bool block, Step* step) = 0;
  // The step taken last cannot be carried out.
  virtual void StepFailed(const Step& step, const std::string& what) = 0;
  // The system is idle again after the step taken last: every message it
  // caused has been handled, or a modal loop it opened waits for input.
  virtual void StepSettled(const Step&) {}
  // Dorvik raised a message box.
  virtual void BoxShown(const run::MessageBoxShown&) {}
  // A host window got WM_COMMAND from Dorvik with this command id.
  virtual void CommandReceived(WPARAM) {}
  // True when the run is to end with the failure status.
  virtual bool Failed() const = 0;
};

// The steps of a script, parsed before the run; failures are reported on
// standard error with the script's name and the step's line.
class ScriptSource : public StepSource {
 public:
  explicit ScriptSource(std::vector<Step> steps, std::string name = {})
      : steps_(std::move(steps)), name_(std::move(name)) {}
  Next NextStep(bool block, Step* step) override;
  void StepFailed(const Step& step, const std::string& what) override;
  bool Failed() const override { return failed_; }

 private:
  std::vector<Step> steps_;
  std::string name_;
  size_t next_ = 0;
  bool failed_ = false;
};

struct DriverSettings {
  std::string startDir;       // host paths of `show` are relative to it
  bool closeAtEnd = true;     // send HM_CLOSE once the source has ended
  bool blockForSteps = true;  // wait for the source's next step (a headless run)
  std::string snapshotDir;  // relative snapshot paths are taken in it; empty: the current directory
  int eventLogFd = -1;      // where the event log is written: no picture is written there
};

class Driver {
 public:
  Driver(StepSource& source, HostProgram& program, DriverSettings settings)
      : source_(source), program_(program), settings_(std::move(settings)) {}
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // The idle handler: true when it did something.
  bool Step();
  // Runs a step now, outside the source (a failure is reported on standard
  // error and fails the run).
  void Run(const host::Step& step);
  // Work from outside the source (the real window's events), run before the
  // next step.
  void QueueAction(std::function<void()> action) { actions_.push_back(std::move(action)); }
  // The run is over: the last step taken hears that it is done, and a
  // recording that still runs ends.
  void Finish();
  // True when a step could not be carried out.
  bool Failed() const { return failed_ || source_.Failed(); }

 private:
  void Execute(const host::Step& step);
  void AnswerLast();
  void Complain(const host::Step& step, const std::string& what);
  void SendToMain(const host::Step& step, UINT message, WPARAM wParam, LPARAM lParam);
  HWND NamedWindow(const host::Step& step);
  void ShowFile(const host::Step& step);
  void Snapshot(const host::Step& step);
  void StartRecording(const host::Step& step);
  void StopRecording(const host::Step& step);
  // The run's work at this moment is done and the clock is about to move on.
  void CaptureForRecording();

  // How long a run that may not block serves the window before it looks for
  // the source's next step again.
  static constexpr DWORD kLookAgainMs = 20;

  StepSource& source_;
  HostProgram& program_;
  DriverSettings settings_;
  std::deque<std::function<void()>> actions_;
  std::optional<DWORD> waitUntil_;
  std::optional<host::Step> unanswered_;    // taken from the source, not yet settled
  const host::Step* fromSource_ = nullptr;  // the source's step being executed
  bool sourceEnded_ = false;
  bool closeSent_ = false;
  bool failed_ = false;
  std::unique_ptr<record::Recorder> recorder_;
};

}  // namespace host
