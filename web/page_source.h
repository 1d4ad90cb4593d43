// The page's host: the steps are the command lines of Dorvik.command() as
// the page sends them, answered as live control answers them (`ok N` or
// `error N MESSAGE`); requests of the page's own are served in their turn
// between them: a snapshot (the `snapshot` step, outside the numbered lines)
// and the code page's conversions. A run with a canvas first shows its file
// in a host window, as the command does without a script.
#pragma once

#include <string>
#include <vector>

#include "host/driver.h"
#include "host/script.h"

namespace web {

class PageSource : public host::StepSource {
 public:
  explicit PageSource(std::vector<host::Step> first) : first_(std::move(first)) {}
  Next NextStep(bool block, host::Step* step) override;
  void StepFailed(const host::Step& step, const std::string& what) override;
  void StepSettled(const host::Step& step) override;
  bool Failed() const override { return false; }

 private:
  bool Request(const std::string& request, host::Step* step);

  std::vector<host::Step> first_;  // steps of the run itself: not the page's, not answered
  size_t next_ = 0;
  host::ScriptParser parser_;
  std::string error_;       // why the step taken last could not be carried out
  bool requested_ = false;  // the step taken last is the page's request
};
// A line of the event log, and an answer, to the page.
void SendEvent(const std::string& line);
void SendAnswer(const std::string& line);

}  // namespace web
