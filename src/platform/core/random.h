#pragma once
// Seedable random draws shared by the whole game: integers in a half-open range, floats in a
// closed range, points in the unit disc and the unit sphere.
#include <cstdint>
#include <random>

#include "platform/core/math.h"

namespace lf {

class Random {
public:
    static void InitState(std::uint64_t seed);
    // [minInclusive, maxExclusive); returns minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // [min, max], both ends included.
    static float Range(float minInclusive, float maxInclusive);
    static float Value() { return Range(0.0f, 1.0f); }
    static Vec2 InsideUnitCircle();
    static Vec3 InsideUnitSphere();
    static Vec3 OnUnitSphere();

private:
    static std::mt19937_64& Engine();
};

}  // namespace lf
