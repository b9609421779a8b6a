/*
 * Turns catches, throws and landings into particles, camera shake and short changes of the global
 * time scale. The calls for a hit start countdowns, and Update runs these down, then sets the time
 * scale and the camera from what is left. The final fall's slow motion outranks hit stops. A shake
 * writes the main camera's local position around a saved home, so other code should not move that
 * position while one runs.
 */
#include "combat/hit_feedback.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"

namespace lf {

LF_REGISTER_COMPONENT(HitFeedback)

void HitFeedback::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("catchFlash", catchFlash);
    r.Field("catchSparks", catchSparks);
    r.Field("landingDust", landingDust);
    r.Field("catchHitStop", catchHitStop, FieldRange::AtLeast(0));
    r.Field("throwHitStop", throwHitStop, FieldRange::AtLeast(0));
    r.Field("hitStopTimeScale", hitStopTimeScale, FieldRange::Fraction());
    r.Field("catchShake", catchShake, FieldRange::AtLeast(0));
    r.Field("throwShake", throwShake, FieldRange::AtLeast(0));
    r.Field("heavyShakeFactor", heavyShakeFactor, FieldRange::AtLeast(0));
    r.Field("minorShakeFactor", minorShakeFactor, FieldRange::AtLeast(0));
    r.Field("landingShakePerSpeed", landingShakePerSpeed, FieldRange::AtLeast(0));
    r.Field("maxShake", maxShake, FieldRange::AtLeast(0));
    r.Field("shakeSeconds", shakeSeconds, FieldRange::Above(0));
    r.Field("landingMinSpeed", landingMinSpeed, FieldRange::AtLeast(0));
    r.Field("finalFallTimeScale", finalFallTimeScale, FieldRange::AboveUpTo(0, 1));
    r.Field("finalFallSeconds", finalFallSeconds, FieldRange::AtLeast(0));
    r.State("hitStopLeft", hitStopLeft_);
    r.State("slowMotionLeft", slowMotionLeft_);
    r.State("shakeLeft", shakeLeft_);
    r.State("shakeStrength", shakeStrength_);
}

void HitFeedback::Awake() {
    if (!Instance) Instance = this;
}

void HitFeedback::OnDestroy() {
    // A level left in the middle of a slow motion must not hand it to the next one.
    if (scaledTime_) Time::SetTimeScale(1);
    if (Transform* camera = shaken_.Get(); camera && shakeLeft_ > 0) camera->SetLocalPosition(shakeHome_);
}

void HitFeedback::PlayAt(ParticleSystem* effect, const Vec3& at) {
    if (!effect) return;
    effect->transform().SetPosition(at);
    effect->Play();
}

float HitFeedback::ShakeFor(float strength, HitWeight weight) const {
    switch (weight) {
        case HitWeight::Minor:
            return strength * minorShakeFactor;
        case HitWeight::Light:
            return strength;
        case HitWeight::Heavy:
            return strength * heavyShakeFactor;
    }
    return strength;
}

void HitFeedback::Catch(const Vec3& at, HitWeight weight) {
    PlayAt(catchFlash.Get(), at);
    PlayAt(catchSparks.Get(), at);
    // Minor hits spark and shake, but time runs on.
    if (weight != HitWeight::Minor) HitStop(catchHitStop);
    Shake(ShakeFor(catchShake, weight));
}

void HitFeedback::Throw(const Vec3& at, HitWeight weight) {
    PlayAt(catchSparks.Get(), at);
    if (weight != HitWeight::Minor) HitStop(throwHitStop);
    Shake(ShakeFor(throwShake, weight));
}

void HitFeedback::Landing(const Vec3& at, float speed) {
    if (!(speed >= landingMinSpeed)) return;
    PlayAt(landingDust.Get(), at);
    Shake(landingShakePerSpeed * speed);
}

void HitFeedback::FinalFall() {
    // Cleared so that the game returns straight to full speed when the slow motion ends, not into
    // a leftover hit stop.
    hitStopLeft_ = 0;
    slowMotionLeft_ = finalFallSeconds;
    ApplyTimeScale();
}

float HitFeedback::GameSecondsUntil(float realSeconds) const {
    // With 1 s of slow motion left at scale 0.25, 3 real seconds are 0.25 + 2 = 2.25 game seconds;
    // a hit stop is not counted.
    const float slow = std::min(slowMotionLeft_, realSeconds);
    return slow * finalFallTimeScale + (realSeconds - slow);
}

void HitFeedback::HitStop(float seconds) {
    if (slowMotionLeft_ > 0) return;  // the final fall's slow motion is already on
    // The longer stop wins and they do not add up: 0.03 s left and a new 0.05 s give 0.05 s.
    hitStopLeft_ = std::max(hitStopLeft_, seconds);
    ApplyTimeScale();
}

void HitFeedback::Shake(float strength) {
    strength = std::min(strength, maxShake);
    if (!(strength > 0)) return;
    // A weaker hit during a stronger shake adds nothing; a stronger one takes over.
    if (shakeLeft_ > 0 && strength <= shakeStrength_ * (shakeLeft_ / shakeSeconds)) return;
    Camera* camera = Camera::Main();
    if (!camera) return;
    // The home is read only when no shake runs on this camera: mid-shake its local position
    // includes the wobble, and saving that would shift the camera for good.
    if (shakeLeft_ <= 0 || shaken_.Get() != &camera->transform()) {
        if (Transform* previous = shaken_.Get(); previous && shakeLeft_ > 0) previous->SetLocalPosition(shakeHome_);
        shaken_ = &camera->transform();
        shakeHome_ = camera->transform().LocalPosition();
    }
    // Reached when no shake runs or when the hit beats the linearly faded one: halfway through a
    // shake of 0.4, anything above 0.2 restarts it at full length.
    shakeStrength_ = strength;
    shakeLeft_ = shakeSeconds;
}

void HitFeedback::ApplyTimeScale() {
    float scale = 1;
    if (slowMotionLeft_ > 0)
        scale = finalFallTimeScale;
    else if (hitStopLeft_ > 0)
        scale = hitStopTimeScale;
    // scaledTime_ records that the scale was changed here, so 1 is written once on the way back
    // and a scale set elsewhere is otherwise left alone.
    if (scale != 1 || scaledTime_) Time::SetTimeScale(scale);
    scaledTime_ = scale != 1;
}

void HitFeedback::Update() {
    // Unscaled, since the countdowns would otherwise be stretched by the very slowdown they time,
    // and at scale 0 would never end.
    const float dt = Time::UnscaledDeltaTime();
    if (hitStopLeft_ > 0) hitStopLeft_ = std::max(0.0f, hitStopLeft_ - dt);
    if (slowMotionLeft_ > 0) slowMotionLeft_ = std::max(0.0f, slowMotionLeft_ - dt);
    if (scaledTime_) ApplyTimeScale();
    MoveCamera(dt);
}

void HitFeedback::MoveCamera(float dt) {
    Transform* camera = shaken_.Get();
    if (!camera || shakeLeft_ <= 0) return;
    shakeLeft_ -= dt;
    shakeTime_ += dt;
    if (shakeLeft_ <= 0) {
        shakeLeft_ = 0;
        camera->SetLocalPosition(shakeHome_);
        return;
    }
    // Dies away over the shake; three unrelated sines make an unpatterned wobble, and use none of
    // the game's random draws.
    const float fade = shakeLeft_ / shakeSeconds;
    // Halfway through, fade is 0.5 and the swing a quarter of the full strength.
    const float a = shakeStrength_ * fade * fade;
    const float t = shakeTime_ * 60.0f;
    const Vec3 offset{std::sin(t * 1.13f) * a, std::sin(t * 0.97f + 1.7f) * a, std::sin(t * 1.31f + 4.1f) * a * 0.5f};
    camera->SetLocalPosition(shakeHome_ + offset);
}

}  // namespace lf
