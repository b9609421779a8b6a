#pragma once
// The rhythm of the opponents' and bosses' movers: they work on one frame in five, and what they
// time they time with the game time that passed since their last run, so a timer reads the same
// at any frame rate. The first run counts a whole cadence, as if one had come five frames before.
#include "platform/core/clock.h"

namespace lf {

struct MoverCadence {
    // The mover runs on frames whose number is divisible by this.
    static constexpr int kEvery = 5;

    // Call on every frame. True on a running frame, with `passed` set to the game time since the
    // last run.
    bool Tick(float& passed) {
        sinceLastRun_ += Time::DeltaTime();
        if (Time::FrameCount() % kEvery != 0) return false;
        passed = ranBefore_ ? sinceLastRun_ : kEvery * Time::DeltaTime();
        sinceLastRun_ = 0;
        ranBefore_ = true;
        return true;
    }

private:
    float sinceLastRun_ = 0;
    bool ranBefore_ = false;
};

}  // namespace lf
