/*
 * Every draw comes from one shared engine with a fixed starting seed, so the same seed and the
 * same order of calls repeat the same results. An extra draw anywhere shifts all later ones.
 */
#include "platform/core/random.h"

#include <cmath>

namespace lf {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine{0x1a5bfa11u};
    return engine;
}

void Random::InitState(std::uint64_t seed) { Engine().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the minus one: Range(0, 3) draws 0, 1 or 2.
    std::uniform_int_distribution<std::int64_t> d(minInclusive, static_cast<std::int64_t>(maxExclusive) - 1);
    return static_cast<int>(d(Engine()));
}

float Random::Range(float minInclusive, float maxInclusive) {
    if (maxInclusive <= minInclusive) return minInclusive;
    // 24 random bits over [0, 2^24] so both ends can come up.
    std::uniform_int_distribution<std::uint32_t> d(0, 1u << 24);
    // A float holds every integer up to 2^24 exactly, so neither cast rounds.
    const float t = static_cast<float>(d(Engine())) / static_cast<float>(1u << 24);
    return minInclusive + (maxInclusive - minInclusive) * t;
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        const Vec2 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Points in the square's corners are redrawn rather than pulled in, which keeps the
        // density even.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::InsideUnitSphere() {
    for (;;) {
        const Vec3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

Vec3 Random::OnUnitSphere() {
    for (;;) {
        const Vec3 p = InsideUnitSphere();
        const float len = glm::length(p);
        // Redraws points too near the centre to give a reliable direction.
        if (len > 1e-4f) return p / len;
    }
}

}  // namespace lf
