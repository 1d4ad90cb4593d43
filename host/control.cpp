/*
 * Turns channel lines into steps and answers each settled one, with error_ carrying a failure from
 * StepFailed to StepSettled.
 */
#include "host/control.h"

namespace host {

StepSource::Next ControlSource::NextStep(bool block, Step* step) {
  std::string line, reason;
  while (!channel_.Broken()) {
    switch (channel_.ReadLine(block, &line)) {
      case ControlChannel::Read::NotYet:
        return Next::NotYet;
      case ControlChannel::Read::End:
        return Next::End;
      case ControlChannel::Read::Line:
        break;
    }
    switch (parser_.Parse(line, step, &reason)) {
      case ScriptParser::Result::Step:
        // Without this, an earlier step's failure would be reported for this step too.
        error_.clear();
        return Next::Step;
      case ScriptParser::Result::Nothing:
        break;
      case ScriptParser::Result::Error:
        // When this write breaks the channel, the loop condition stops reading and the source
        // returns End.
        channel_.WriteLine(ParseErrorAnswer(parser_.Lines(), reason));
        break;
    }
  }
  return Next::End;
}

void ControlSource::StepFailed(const Step&, const std::string& what) { error_ = what; }

void ControlSource::StepSettled(const Step& step) { channel_.WriteLine(StepAnswer(step, error_)); }

}  // namespace host
