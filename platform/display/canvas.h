// The page's side of the canvas presenter (the browser build): the run waits
// for the page without holding it, and work the page asks for runs when it
// wakes the run.
#pragma once

#include <functional>
#include <optional>

namespace display {

// Hands the page back its event loop until the page wakes the run or, with a
// delay, until that many milliseconds have passed; then runs the wake handler.
void WaitForPage(std::optional<int> delayMs);
// What runs each time the page has woken the run (the page's requests).
void SetWakeHandler(std::function<void()> handler);

}  // namespace display
