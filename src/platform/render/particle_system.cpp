/*
 * Runs a particle effect in a fixed pool. Play resets the clock and emits the burst, Update adds
 * the steady emission, then ages, moves and compacts the particles, and SizeOf, ColorOf and
 * AngleOf derive a particle's look from its age and seed without changing it. Live particles fill
 * the front of the pool, oldest first; Emit depends on that order and Update preserves it. An
 * effect that has stopped and emptied goes idle until Play wakes it.
 */
#include "platform/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/render/sprite_atlas.h"

namespace lf {

LF_REGISTER_COMPONENT(ParticleSystem)

void ParticleSystem::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("duration", duration, FieldRange::AtLeast(0));
    r.Field("looping", looping);
    r.Field("playOnAwake", playOnAwake);
    r.Field("emissionRate", emissionRate);
    r.Field("burstCount", burstCount);
    r.Field("startLifetime", startLifetime);
    r.Field("startSpeed", startSpeed);
    r.Field("startSize", startSize);
    r.Field("endSize", endSize);
    r.Field("startColor", startColor);
    r.Field("endColor", endColor);
    r.Field("direction", direction);
    r.Field("spread", spread);
    r.Field("gravityModifier", gravityModifier);
    r.Field("shapeRadius", shapeRadius);
    r.Field("sprite", sprite);
    r.Field("colorVariety", colorVariety, FieldRange::Fraction());
    r.Field("spinSpeed", spinSpeed);
    r.State("isPlaying", isPlaying_);
    r.State("playCount", playCount_);
    r.State("time", time_);
    r.State("particleCount", count_);
}

void ParticleSystem::Awake() {
    SpriteShape shape;
    if (!FindSpriteShape(sprite, shape))
        Log::Warning("ParticleSystem on \"" + gameObject().name + "\": unknown sprite \"" + sprite + "\" (known: " +
                     SpriteShapeNames() + "); drawn soft");
    if (playOnAwake) Play();
}

// Particles from an earlier play stay in flight, since only the clock and the emission carry are
// reset.
void ParticleSystem::Play() {
    isPlaying_ = true;
    time_ = 0;
    emitCarry_ = 0;
    ++playCount_;
    Emit(burstCount);
    SetIdle(false);
}

void ParticleSystem::Stop() { isPlaying_ = false; }

// Leaves the clock and the play count as they are; going idle is left to Update.
void ParticleSystem::Clear() {
    isPlaying_ = false;
    count_ = 0;
}

float ParticleSystem::NextFloat() {
    // xorshift32
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits divided by 2^24 fit a float exactly and stay below 1.
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Emit(int n) {
    const Vec3 origin = transform().Position();
    const Vec3 axis = glm::length(direction) > 1e-6f ? glm::normalize(direction) : math::Up;
    // The floor keeps every lifetime above zero, as SizeOf and ColorOf divide by it.
    const float life = std::max(startLifetime, 1e-3f);
    n = std::min(n, kMaxParticles);
    for (int i = 0; i < n; ++i) {
        // A full pool drops its oldest particle (the first) for the new one.
        if (count_ == kMaxParticles) {
            std::move(particles_.begin() + 1, particles_.end(), particles_.begin());
            --count_;
        }
        // A particle takes six draws in a fixed order, so adding or moving one changes every later
        // particle of the effect.
        Vec3 random{NextFloat() * 2 - 1, NextFloat() * 2 - 1, NextFloat() * 2 - 1};
        if (glm::length(random) < 1e-4f) random = axis;
        random = glm::normalize(random);
        // Mirrors a direction behind the axis to the front: a dot product of -0.3 becomes 0.3.
        if (glm::dot(random, axis) < 0) random -= 2 * glm::dot(random, axis) * axis;  // keep to its side
        // Spread 0 gives the axis itself, 1 the random direction, and values between blend the two
        // before normalising.
        Vec3 dir = glm::normalize(axis + (random - axis) * math::Clamp01(spread));
        if (!math::IsFinite(dir)) dir = axis;
        Particle& p = particles_[static_cast<size_t>(count_++)];
        p.position = origin + random * shapeRadius;
        // Speed varies from 60 to 100 percent of startSpeed, so 3 gives 1.8 to 3; lifetime below
        // varies from 70 to 100 percent.
        p.velocity = dir * startSpeed * (0.6f + 0.4f * NextFloat());
        p.age = 0;
        p.lifetime = life * (0.7f + 0.3f * NextFloat());
        p.seed = NextFloat();
    }
}

void ParticleSystem::Update() {
    const float dt = Time::DeltaTime();
    if (isPlaying_) {
        time_ += dt;
        // The frame that reaches the duration emits nothing more, so a one-shot effect with
        // duration 0 shows just its burst.
        if (!looping && time_ >= duration) isPlaying_ = false;
        if (isPlaying_ && emissionRate > 0) {
            // The fraction carries over between frames: at 20 a second and 0.016 s a frame it
            // grows by 0.32, and the fourth frame emits one particle and keeps 0.28.
            emitCarry_ += emissionRate * dt;
            const int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(std::min(n, kMaxParticles));
        }
    }
    const Vec3 gravity{0, -9.81f * gravityModifier, 0};
    int kept = 0;
    for (int i = 0; i < count_; ++i) {
        Particle p = particles_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        // Survivors slide down over expired ones in order; kept never passes i, so no unread
        // particle is overwritten.
        particles_[static_cast<size_t>(kept++)] = p;
    }
    count_ = kept;
    // Nothing to emit and nothing in flight: out of the frame's passes until the next Play.
    if (!isPlaying_ && count_ == 0) SetIdle(true);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = math::Clamp01(p.age / p.lifetime);
    return startSize + (endSize - startSize) * t;
}

namespace {
// Turns a colour about the grey axis of the RGB cube: its hue moves, its grey level stays.
Color TurnHue(const Color& c, float radians) {
    // A rotation about the (1, 1, 1) axis: a third of a turn gives cs = -0.5, sn = 0.5 and, for
    // pure red, grey = 0.5, which makes pure green. Clamping can shift the grey level of strong
    // colours.
    const float cs = std::cos(radians), sn = std::sin(radians) / std::sqrt(3.0f);
    const float grey = (c.r + c.g + c.b) / 3 * (1 - cs);
    return {math::Clamp01(c.r * cs + (c.b - c.g) * sn + grey), math::Clamp01(c.g * cs + (c.r - c.b) * sn + grey),
            math::Clamp01(c.b * cs + (c.g - c.r) * sn + grey), c.a};
}
}  // namespace

Color ParticleSystem::ColorOf(const Particle& p) const {
    const float t = math::Clamp01(p.age / p.lifetime);
    const Color c{startColor.r + (endColor.r - startColor.r) * t, startColor.g + (endColor.g - startColor.g) * t,
                  startColor.b + (endColor.b - startColor.b) * t, startColor.a + (endColor.a - startColor.a) * t};
    if (colorVariety <= 0) return c;
    // The seed maps to -1 up to 1, so the hue turns by at most half a circle either way: seed 0.75
    // with variety 0.5 turns it 45 degrees, the same in every frame.
    return TurnHue(c, (p.seed * 2 - 1) * math::Clamp01(colorVariety) * 3.14159265f);
}

// One seed sets both the starting angle and the spin, so a particle with seed 0.5 starts half a
// turn round and does not spin.
float ParticleSystem::AngleOf(const Particle& p) const {
    // Each its own way round, from its own start.
    return p.seed * 6.2831853f + (p.seed * 2 - 1) * spinSpeed * p.age;
}

// A deactivated effect is gone from the screen at once; it does not resume when shown again.
void ParticleSystem::OnDisable() { Clear(); }

}  // namespace lf
