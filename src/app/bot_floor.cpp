#include "app/bot_floor.h"

#include <array>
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
    // Two rings: a thin wedge of void where a turned piece's edge leaves another's (the neck
    // between a ring and the platform it encloses) slips between the points of one.
    for (int i = 0; i < 16; ++i)
        if (!Contains(point + ScanDirection(i, 16) * radius)) return false;
    for (int i = 0; i < 8; ++i)
        if (!Contains(point + ScanDirection(i, 8) * (radius * 0.5f))) return false;
    return true;
}

bool OnFloor(std::span<const FloorPiece> floor, Vec2 point, float margin) { return TurnedFloor(floor).Contains(point, margin); }

bool FloorHolds(std::span<const FloorPiece> floor, Vec2 point, float radius) { return TurnedFloor(floor).Holds(point, radius); }

float DistanceToVoid(std::span<const FloorPiece> floor, Vec2 from, Vec2 dir, float limit) {
    return TurnedFloor(floor).DistanceToVoid(from, dir, limit);
}

namespace {

Vec2 TurnedAhead(int i, int count) { return Rotated({0, 1}, 360.0f * static_cast<float>(i) / static_cast<float>(count)); }

// The scans' usual spreads, turned once: every scan of a frame asks for the same directions.
template <int Count>
struct ScanSpread {
    std::array<Vec2, Count> dirs{};
    ScanSpread() {
        for (int i = 0; i < Count; ++i) dirs[static_cast<size_t>(i)] = TurnedAhead(i, Count);
    }
};

template <int Count>
Vec2 SpreadDirection(int i) {
    static const ScanSpread<Count> spread;
    return spread.dirs[static_cast<size_t>(i)];
}

}  // namespace

Vec2 ScanDirection(int i, int count) {
    if (i >= 0 && i < count) {
        switch (count) {
            case 8: return SpreadDirection<8>(i);
            case 16: return SpreadDirection<16>(i);
            case 32: return SpreadDirection<32>(i);
            case 64: return SpreadDirection<64>(i);
            default: break;
        }
    }
    return TurnedAhead(i, count);
}

Vec2 NearestVoidDirection(std::span<const FloorPiece> floor, Vec2 from, float limit) {
    // Every direction has a distance (the limit at most), so the scan always answers: +z first.
    // A direction is looked along no farther than the nearest void found so far: beyond that
    // it could not win, and the march's points up to there are the same whatever its limit.
    const TurnedFloor turned(floor);
    float nearest = limit;
    return BestDirection(32, [&](Vec2 dir) {
        const float d = turned.DistanceToVoid(from, dir, nearest);
        if (d < nearest) nearest = d;
        return d;
    });
}

Vec2 HurlDirection(std::span<const FloorPiece> floor, Vec2 from, Vec2 facing, float radius, float clearance) {
    // A direction turned no less than the best found so far cannot win: its floor test is skipped.
    const TurnedFloor turned(floor);
    float best = std::numeric_limits<float>::infinity();
    return BestDirection(64, [&](Vec2 dir) {
        const float turn = std::abs(SignedTurn(facing, dir));
        if (!(turn < best) || turned.Contains(from + dir * radius, -clearance)) return std::numeric_limits<float>::infinity();
        best = turn;
        return turn;
    });
}

float SignedTurn(Vec2 from, Vec2 to) {
    // Clockwise from above is positive: from +z toward +x.
    const float cross = from.y * to.x - from.x * to.y;
    const float dot = glm::dot(from, to);
    return std::atan2(cross, dot) * math::Rad2Deg;
}

}  // namespace lf::bot
