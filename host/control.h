// Live control: the steps are the command lines of a host as they arrive, and
// each is answered once the system is idle after it, with `ok N` or
// `error N MESSAGE` (N: the line's number, from 1). A line that is not a
// command is answered with its error at once, and the run goes on.
#pragma once

#include <string>

#include "host/control_answers.h"
#include "host/control_channel.h"
#include "host/driver.h"
#include "host/script.h"

namespace host {

class ControlSource : public StepSource {
 public:
  explicit ControlSource(ControlChannel& channel) : channel_(channel) {}
  Next NextStep(bool block, Step* step) override;
  void StepFailed(const Step& step, const std::string& what) override;
  void StepSettled(const Step& step) override;
  // A host that stopped reading ends the run with the failure status.
  bool Failed() const override { return channel_.Broken(); }

 private:
  ControlChannel& channel_;
  ScriptParser parser_;
  std::string error_;  // why the step taken last could not be carried out
};

}  // namespace host
