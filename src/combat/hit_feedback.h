#pragma once
// The weight of a hit: a short hit-stop (the game clock nearly stops for a few frames), a shake of
// the main camera scaled to the hit, and bursts of particles where a whip catches and where a
// thrown body lands; the last opponent's fall plays in slow motion before the win. One per level,
// reached through Instance; every hit calls it, and a level without one simply has no effects.
//
// The hit-stop and the slow motion run on the real clock (they set the time scale and count
// unscaled seconds), so a stopped game clock never stalls its own end. A hit that comes while
// another's hit-stop runs keeps the longer of the two; the slow motion of the final fall wins
// over any hit-stop. The shake moves the main camera's own local position, which its rig
// leaves alone, and puts it back where it was when the shake ends.
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/static_instance.h"

namespace lf {

class ParticleSystem;

// How strongly a hit lands. Between two computer fighters (Minor) a hit is shown but does not
// stop the clock; the player's own hits are Light; a hit on the player is Heavy.
enum class HitWeight { Minor, Light, Heavy };

class HitFeedback : public Component {
    LF_COMPONENT(HitFeedback, Component)
public:
    static inline StaticInstance<HitFeedback> Instance;

    // Effects moved to the hit's point and played there; each may be left out.
    Ref<ParticleSystem> catchFlash;  // the crack of the whip's end
    Ref<ParticleSystem> catchSparks;
    Ref<ParticleSystem> landingDust;

    // Real seconds the game clock nearly stops for, and how slow it runs meanwhile.
    float catchHitStop = 0.07f;
    float throwHitStop = 0.05f;
    float hitStopTimeScale = 0.05f;
    // Camera shake: metres of the largest offset, and its length in real seconds.
    float catchShake = 0.18f;
    float throwShake = 0.3f;
    float heavyShakeFactor = 2.0f;       // a hit on the player
    float minorShakeFactor = 0.4f;       // a hit between computer fighters
    float landingShakePerSpeed = 0.02f;  // per metre a second of the landing body
    float maxShake = 0.7f;
    float shakeSeconds = 0.3f;
    // A landing slower than this raises no dust.
    float landingMinSpeed = 3.0f;
    // The last opponent's fall: how slow, for how many real seconds.
    float finalFallTimeScale = 0.3f;
    float finalFallSeconds = 0.6f;

    void Catch(const Vec3& at, HitWeight weight);
    void Throw(const Vec3& at, HitWeight weight);
    void Landing(const Vec3& at, float speed);
    void FinalFall();
    // Seconds of game time that pass, from now, until the final fall's slow motion has ended
    // and `realSeconds` of normal time have followed it: what a sequence timed in real seconds
    // from the fall waits on the game clock.
    float GameSecondsUntil(float realSeconds) const;

    bool HitStopRunning() const { return hitStopLeft_ > 0; }
    bool SlowMotionRunning() const { return slowMotionLeft_ > 0; }
    float ShakeStrength() const { return shakeStrength_; }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void HitStop(float seconds);
    float ShakeFor(float strength, HitWeight weight) const;
    void Shake(float strength);
    void ApplyTimeScale();
    void MoveCamera(float dt);
    static void PlayAt(ParticleSystem* effect, const Vec3& at);

    float hitStopLeft_ = 0;
    float slowMotionLeft_ = 0;
    float shakeLeft_ = 0;
    float shakeStrength_ = 0;
    float shakeTime_ = 0;
    Ref<Transform> shaken_;    // the camera being shaken
    Vec3 shakeHome_{0};        // its local position before the shake
    bool scaledTime_ = false;  // whether we set the time scale last
};

}  // namespace lf
