#include "platform/render/particle_system.h"

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"

namespace lf {

LF_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("duration", duration, FieldRange::AtLeast(0));
    r.Field("looping", looping);
    r.Field("playOnAwake", playOnAwake);
    r.State("isPlaying", isPlaying_);
    r.State("playCount", playCount_);
    r.State("time", time_);
}

void ParticleSystem::Awake() {
    if (playOnAwake) Play();
}

void ParticleSystem::Play() {
    isPlaying_ = true;
    time_ = 0;
    ++playCount_;
}

void ParticleSystem::Stop() { isPlaying_ = false; }

void ParticleSystem::Update() {
    if (!isPlaying_) return;
    time_ += Time::DeltaTime();
    if (!looping && time_ >= duration) isPlaying_ = false;
}

// A deactivated effect is gone from the screen; it does not resume when shown again.
void ParticleSystem::OnDisable() { isPlaying_ = false; }

}  // namespace lf
