// What the run sees of USER: start and end, the state of the queue and the
// timers for the idle step, headless message-box answers, and input.
#pragma once

#include <cstdint>
#include <optional>

#include "win16/run.h"

namespace user {

void Start(const run::Settings& settings);
void Finish();  // destroys what is left (the leak check runs before)
// Gives the screen and the desktop window a new size.
void ResizeScreen(int width, int height);
// Frees what USER keeps for a module whose last instance is being released:
// its icons and its classes without windows (run::FreeModule calls it).
void ReleaseModule(const RESOURCE_MODULE* module);

// What GetMessage calls when nothing is ready: true when it did some work,
// false when the run can never go on (GetMessage then ends it).
using IdleStep = bool (*)();
void SetIdleStep(IdleStep step);

// The earliest deadline of any timer (runtime clock), if there is a timer.
std::optional<uint32_t> NextTimerDue();
// True when GetMessage would return something now (posted, paint, due timer).
bool HasReadyWork();

// The innermost open message box, answered as the policy says (Manual: not at
// all). Logs "answer N". Returns true when it answered one.
bool AnswerOpenMessageBox(run::AnswerPolicy policy);
bool MessageBoxOpen();

// Input in screen coordinates, from presenters and simulated users.
void InjectMouseMove(int x, int y);
void InjectMouseButton(run::MouseButton button, bool down, int x, int y);
void InjectKey(int virtualKey, bool down);

}  // namespace user
