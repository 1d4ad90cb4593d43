// The platform for benchmarks that call the program's own code: one run at a
// time, with the program's module, texts and file slots, and a main window
// covering the 1024 x 768 screen (hMainWnd) or the program started.
#pragma once

namespace bench {

// Starts the run at a display depth (8, 16 or 24), unless it already runs at
// that depth; a run at another depth is finished first.
void UseProgramRun(int depth);

// The run at a display depth with the program itself started and attached to
// a host window of the screen's size, as the command runs it (hMainWnd is the
// program's main window).
void UseStartedProgram(int depth);

}  // namespace bench
