#include "app/bot_floor.h"

#include <cmath>

namespace lf::bot {

Vec2 Rotated(Vec2 v, float degrees) {
    // Clockwise from above in a left-handed world: +z (forward) turns toward +x (right).
    const float r = degrees * math::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

TurnedFloor::TurnedFloor(std::span<const FloorPiece> floor) : floor_(floor) {
    if (floor.size() > turns_.size()) return;
    for (size_t i = 0; i < floor.size(); ++i) {
        const float r = -floor[i].yaw * math::Deg2Rad;
        turns_[i] = {std::cos(r), std::sin(r)};
    }
    turned_ = true;
}

bool TurnedFloor::Contains(Vec2 point, float margin) const {
    for (size_t i = 0; i < floor_.size(); ++i) {
        const FloorPiece& p = floor_[i];
        // Into the piece's own axes.
        const Vec2 v = point - p.centre;
        const Vec2 local = turned_ ? Vec2{v.x * turns_[i].x + v.y * turns_[i].y, -v.x * turns_[i].y + v.y * turns_[i].x}
                                   : Rotated(v, -p.yaw);
        if (std::abs(local.x) <= p.halfExtents.x - margin && std::abs(local.y) <= p.halfExtents.y - margin) return true;
    }
    return false;
}

float TurnedFloor::DistanceToVoid(Vec2 from, Vec2 dir, float limit) const {
    constexpr float kStep = 0.2f;
    for (float d = 0; d < limit; d += kStep)
        if (!Contains(from + dir * d)) return d;
    return limit;
}

bool TurnedFloor::Holds(Vec2 point, float radius) const {
    if (!Contains(point)) return false;
    for (int i = 0; i < 8; ++i)
        if (!Contains(point + ScanDirection(i, 8) * radius)) return false;
    return true;
}

bool OnFloor(std::span<const FloorPiece> floor, Vec2 point, float margin) { return TurnedFloor(floor).Contains(point, margin); }

bool FloorHolds(std::span<const FloorPiece> floor, Vec2 point, float radius) { return TurnedFloor(floor).Holds(point, radius); }

float DistanceToVoid(std::span<const FloorPiece> floor, Vec2 from, Vec2 dir, float limit) {
    return TurnedFloor(floor).DistanceToVoid(from, dir, limit);
}

Vec2 ScanDirection(int i, int count) { return Rotated({0, 1}, 360.0f * static_cast<float>(i) / static_cast<float>(count)); }

Vec2 NearestVoidDirection(std::span<const FloorPiece> floor, Vec2 from, float limit) {
    // Every direction has a distance (the limit at most), so the scan always answers: +z first.
    const TurnedFloor turned(floor);
    return BestDirection(32, [&](Vec2 dir) { return turned.DistanceToVoid(from, dir, limit); });
}

Vec2 HurlDirection(std::span<const FloorPiece> floor, Vec2 from, Vec2 facing, float radius, float clearance) {
    const TurnedFloor turned(floor);
    return BestDirection(64, [&](Vec2 dir) {
        return turned.Contains(from + dir * radius, -clearance) ? std::numeric_limits<float>::infinity()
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
