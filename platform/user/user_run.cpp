// Starting and ending USER for a run, and what the idle step asks of it.
#include "user/state.h"
#include "user/user_run.h"

namespace user {

void Start(const run::Settings& settings) {
  StartQueue();
  StartInput();
  StartWindows(settings.screenWidth, settings.screenHeight);
  RegisterControlClasses();
}

// Windows, DCs, timers, hooks, menus, icons and classes that are left are
// freed without messages, in that order.
void Finish() {
  FinishDialogs();
  FinishPaint();
  FinishWindows();
  FinishMenus();
  FinishTimers();
  FinishHooks();
  FinishIcons();
  FinishClasses();
  StartQueue();
  StartInput();
}

bool HasReadyWork() { return QueueReady(); }

}  // namespace user
