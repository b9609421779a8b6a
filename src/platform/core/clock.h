#pragma once
// The game clock of a world: scaled time since launch, frame time, frame number, time scale,
// the fixed step and the frame-rate cap.
#include <cstdint>

namespace lf {

struct Clock {
    double time = 0;              // scaled game seconds since the world began
    double unscaledTime = 0;
    float deltaTime = 0;          // this frame's scaled duration
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f; // 50 Hz
    float maximumDeltaTime = 1.0f / 3.0f;
    double fixedTime = 0;
    std::int64_t frameCount = 0;
    int targetFrameRate = -1;     // -1: no cap asked for
    bool inFixedStep = false;
};

// Reads of the running world's clock, for game code: Time::DeltaTime() inside a fixed step
// is the fixed step, as components expect.
class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static double Now();
    static std::int64_t FrameCount();
    static float TimeScale();
    static void SetTimeScale(float scale);
    static void SetTargetFrameRate(int fps);
    static int TargetFrameRate();
};

}  // namespace lf
