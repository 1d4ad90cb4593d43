// The answers of live control, the same wherever a host's lines come from
// (standard input, a socket, a web page).
#pragma once

#include <string>

#include "host/script.h"

namespace host {

// The answer to the step that came from line N: `ok N`, or `error N WHY`
// when the step failed (why is empty when it did not).
inline std::string StepAnswer(const Step& step, const std::string& why) {
  std::string n = std::to_string(step.line);
  return why.empty() ? "ok " + n : "error " + n + " " + why;
}

// The answer to line N that is not a command: `error N REASON`.
inline std::string ParseErrorAnswer(int line, const std::string& reason) {
  return "error " + std::to_string(line) + " " + reason;
}

}  // namespace host
