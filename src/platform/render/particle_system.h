#pragma once
// A particle effect as data: whether it is playing, for how long, and how often it was started.
// Drawing comes with the renderer; game code only starts and stops effects.

#include "platform/core/component.h"

namespace lf {

class ParticleSystem : public Component {
    LF_COMPONENT(ParticleSystem, Component)
public:
    // Starts the effect from its beginning (again, if it is already playing).
    void Play();
    void Stop();
    bool IsPlaying() const { return isPlaying_; }
    // How many times Play() was called since creation.
    int PlayCount() const { return playCount_; }
    // Seconds since the last Play().
    float Time() const { return time_; }

    float duration = 1.0f;  // a one-shot effect stops by itself after this long
    bool looping = false;   // a looping one plays until stopped
    bool playOnAwake = false;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    bool isPlaying_ = false;
    int playCount_ = 0;
    float time_ = 0;
};

}  // namespace lf
