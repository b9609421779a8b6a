#pragma once
// A particle effect: while playing it emits `emissionRate` particles a second, plus `burstCount`
// at once each time it is played; each particle flies from the object (within `shapeRadius`)
// along `direction`, widened by `spread`, falls with `gravityModifier` of the world's gravity,
// and shrinks and fades from its start to its end size and colour over its lifetime; with
// `colorVariety` each particle's colours turn round the colour wheel by its own amount (confetti),
// and with `spinSpeed` its picture (`sprite`) turns as it flies. Particles
// already in flight live out their lifetimes after Stop. The pool is fixed (kMaxParticles):
// effects allocate nothing while they play. A one-shot effect stops emitting after `duration`.
#include <array>
#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 0;
    float seed = 0;  // [0, 1), drawn at birth: its own hue turn and spin
};

class ParticleSystem : public Component {
    LF_COMPONENT(ParticleSystem, Component)
public:
    static constexpr int kMaxParticles = 96;

    // Starts the effect from its beginning (again, if it is already playing), with its burst.
    void Play();
    // Stops emitting; particles in flight fade out by themselves.
    void Stop();
    // Stops and removes every particle at once.
    void Clear();
    bool IsPlaying() const { return isPlaying_; }
    // How many times Play() was called since creation.
    int PlayCount() const { return playCount_; }
    // Seconds since the last Play().
    float Time() const { return time_; }
    int ParticleCount() const { return count_; }
    const Particle& GetParticle(int i) const { return particles_[static_cast<size_t>(i)]; }
    // A live particle's size, colour and turn (radians about the view axis) at its age.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    float AngleOf(const Particle& p) const;

    float duration = 1.0f;  // a one-shot effect stops emitting after this long
    bool looping = false;   // a looping one plays until stopped
    bool playOnAwake = false;
    float emissionRate = 0;  // particles per second while playing
    int burstCount = 12;     // particles at each Play
    float startLifetime = 0.6f;
    float startSpeed = 3;
    float startSize = 0.15f;
    float endSize = 0.02f;
    Color startColor{1, 0.9f, 0.4f, 1};
    Color endColor{1, 0.4f, 0.1f, 0};
    Vec3 direction{0, 1, 0};  // world space
    float spread = 1;         // 0: along direction; 1: any way on its side
    float gravityModifier = 0.5f;
    float shapeRadius = 0.05f;
    std::string sprite = "Soft";  // one of the generated pictures: Soft, Square, Circle, Ring
    float colorVariety = 0;       // 0: every particle alike; 1: hues anywhere round the wheel
    float spinSpeed = 0;          // radians a second at most, either way

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Emit(int n);
    float NextFloat();  // [0, 1), from the effect's own sequence: effects never change the game's draws

    std::array<Particle, kMaxParticles> particles_{};
    int count_ = 0;
    bool isPlaying_ = false;
    int playCount_ = 0;
    float time_ = 0;
    float emitCarry_ = 0;
    std::uint32_t rng_ = 0x9e3779b9u;
};

}  // namespace lf
