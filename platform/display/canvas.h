// The page's side of the canvas presenter (the browser build): the run waits
// for the page without holding it.
#pragma once

#include <optional>

namespace display {

// Shows the screen in the canvas if it changed, then hands the page back its
// event loop until the page wakes the run or, with a delay, until that many
// milliseconds have passed.
void WaitForPage(std::optional<int> delayMs);

}  // namespace display
