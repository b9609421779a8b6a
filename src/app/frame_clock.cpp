#include "app/frame_clock.h"

#include <algorithm>

namespace lf {

void FrameClock::FocusGained(double now) {
    if (!paused_) return;
    paused_ = false;
    last_ = now;  // the time away is not game time
}

std::optional<float> FrameClock::Tick(double now) {
    if (paused_) return std::nullopt;
    const double dt = std::clamp(now - last_, kMinFrame, kMaxFrame);
    last_ = now;
    return static_cast<float>(dt);
}

}  // namespace lf
