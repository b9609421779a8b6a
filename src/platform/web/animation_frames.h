#pragma once
// The page's frame loop: the browser calls back, and the page must return to it between calls.
// Only one loop runs at a time, and a loop does not start another.
#include <functional>

namespace lf {

// Calls `frame` once per animation frame (the display's rate; none while the tab is hidden)
// until it returns false.
void RunOnAnimationFrames(std::function<bool()> frame);

// Calls `slice` again and again, as soon as the browser has handled its own events in between,
// until it returns false: a headless run, as fast as it goes without freezing the page.
void RunBackToBack(std::function<bool()> slice);

}  // namespace lf
