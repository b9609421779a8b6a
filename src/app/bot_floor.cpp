#include "app/bot_floor.h"

#include <cmath>

namespace lf::bot {

Vec2 Rotated(Vec2 v, float degrees) {
    // Clockwise from above in a left-handed world: +z (forward) turns toward +x (right).
    const float r = degrees * math::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

bool OnFloor(std::span<const FloorPiece> floor, Vec2 point, float margin) {
    for (const FloorPiece& p : floor) {
        // Into the piece's own axes.
        const Vec2 local = Rotated(point - p.centre, -p.yaw);
        if (std::abs(local.x) <= p.halfExtents.x - margin && std::abs(local.y) <= p.halfExtents.y - margin) return true;
    }
    return false;
}

bool FloorHolds(std::span<const FloorPiece> floor, Vec2 point, float radius) {
    if (!OnFloor(floor, point)) return false;
    for (int i = 0; i < 8; ++i)
        if (!OnFloor(floor, point + ScanDirection(i, 8) * radius)) return false;
    return true;
}

float DistanceToVoid(std::span<const FloorPiece> floor, Vec2 from, Vec2 dir, float limit) {
    constexpr float kStep = 0.2f;
    for (float d = 0; d < limit; d += kStep)
        if (!OnFloor(floor, from + dir * d)) return d;
    return limit;
}

Vec2 ScanDirection(int i, int count) { return Rotated({0, 1}, 360.0f * static_cast<float>(i) / static_cast<float>(count)); }

Vec2 NearestVoidDirection(std::span<const FloorPiece> floor, Vec2 from, float limit) {
    // Every direction has a distance (the limit at most), so the scan always answers: +z first.
    return BestDirection(32, [&](Vec2 dir) { return DistanceToVoid(floor, from, dir, limit); });
}

Vec2 HurlDirection(std::span<const FloorPiece> floor, Vec2 from, Vec2 facing, float radius, float clearance) {
    return BestDirection(64, [&](Vec2 dir) {
        return OnFloor(floor, from + dir * radius, -clearance) ? std::numeric_limits<float>::infinity()
                                                               : std::abs(SignedTurn(facing, dir));
    });
}

float SignedTurn(Vec2 from, Vec2 to) {
    // Clockwise from above is positive: from +z toward +x.
    const float cross = from.y * to.x - from.x * to.y;
    const float dot = glm::dot(from, to);
    return std::atan2(cross, dot) * math::Rad2Deg;
}

}  // namespace lf::bot
