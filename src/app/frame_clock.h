#pragma once
// The windowed game's sense of time: how long each frame lasted on the wall clock, with the
// game clock held while the window is out of focus. Time spent away never reaches the game, and
// a stall (a dragged window, a debugger) counts as at most kMaxFrame.
#include <optional>

namespace lf {

class FrameClock {
public:
    static constexpr double kMinFrame = 1e-4;
    static constexpr double kMaxFrame = 0.25;

    explicit FrameClock(double now) : last_(now) {}

    void FocusLost() { paused_ = true; }
    void FocusGained(double now);
    bool Paused() const { return paused_; }
    // The length of the frame ending `now`, or nothing while paused (the world does not step).
    std::optional<float> Tick(double now);

private:
    double last_;
    bool paused_ = false;
};

}  // namespace lf
