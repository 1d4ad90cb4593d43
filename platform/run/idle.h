// The idle step that GetMessage calls when nothing is ready (run::Start
// hands it to USER).
#pragma once

namespace run {

// Runs one piece of idle work: a headless message-box answer, the host's next
// step, or the platform's own idle work (clock advance or waiting for input).
// Returns false when nothing can ever happen again; GetMessage then reports
// the stalled run and ends it.
bool IdleStep();

}  // namespace run
