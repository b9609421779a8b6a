/*
 * Answers game code's questions about time from the current world's clock, looked up anew on each
 * call.
 */
#include "platform/core/clock.h"

#include "platform/core/world.h"

namespace lf {

static Clock& CurrentClock() {
    // With no world, reads find these defaults and setters write here, where the values stay for
    // later calls without a world.
    static Clock none;
    World* w = World::Current();
    return w ? w->clock() : none;
}

float Time::DeltaTime() {
    const Clock& c = CurrentClock();
    // In a fixed step of 0.02 s within a 0.05 s frame this is 0.02.
    return c.inFixedStep ? c.fixedDeltaTime : c.deltaTime;
}
float Time::UnscaledDeltaTime() { return CurrentClock().unscaledDeltaTime; }
float Time::FixedDeltaTime() { return CurrentClock().fixedDeltaTime; }
double Time::Now() {
    const Clock& c = CurrentClock();
    return c.inFixedStep ? c.fixedTime : c.time;
}
std::int64_t Time::FrameCount() { return CurrentClock().frameCount; }
float Time::TimeScale() { return CurrentClock().timeScale; }
void Time::SetTimeScale(float scale) { CurrentClock().timeScale = scale < 0 ? 0 : scale; }
void Time::SetTargetFrameRate(int fps) { CurrentClock().targetFrameRate = fps; }
int Time::TargetFrameRate() { return CurrentClock().targetFrameRate; }

}  // namespace lf
