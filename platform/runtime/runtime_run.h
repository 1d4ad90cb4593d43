// Starting the base of a run: the settings every layer reads and the clock.
#pragma once

#include "win16/run.h"

namespace runtime {

// Keeps the settings (run::CurrentSettings) and picks the clock: virtual when
// headless.
void Start(const run::Settings& settings);

// Tells the message-box observer, if any, of a box that opens.
void TellMessageBox(const run::MessageBoxShown& box);

}  // namespace runtime
