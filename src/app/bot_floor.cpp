#include "app/bot_floor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace lf::bot {

Vec2 Rotated(Vec2 v, float degrees) {
    // Clockwise from above in a left-handed world: +z (forward) turns toward +x (right).
    const float r = degrees * math::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}

void TurnedFloor::Bind(std::span<const FloorPiece> floor) {
    floor_ = floor;
    width_ = height_ = 0;
    turned_ = false;
    // Rounding in a depth grows with the size of the numbers: the farthest piece sets it.
    float extent = 0;
    for (const FloorPiece& p : floor)
        extent = std::max(extent, std::abs(p.centre.x) + std::abs(p.centre.y) + std::abs(p.halfExtents.x) + std::abs(p.halfExtents.y));
    slack_ = std::isfinite(extent) ? 1e-3f + extent * 1e-5f : std::numeric_limits<float>::infinity();
    if (floor.size() > turns_.size()) return;
    for (size_t i = 0; i < floor.size(); ++i) {
        const float r = -floor[i].yaw * math::Deg2Rad;
        turns_[i] = {std::cos(r), std::sin(r)};
    }
    turned_ = true;
}

Vec2 TurnedFloor::Local(size_t piece, Vec2 point) const {
    const FloorPiece& p = floor_[piece];
    const Vec2 v = point - p.centre;
    if (!turned_) return Rotated(v, -p.yaw);
    const Vec2 t = turns_[piece];
    return {v.x * t.x + v.y * t.y, -v.x * t.y + v.y * t.x};
}

bool TurnedFloor::PieceContains(size_t piece, Vec2 point, float margin) const {
    const FloorPiece& p = floor_[piece];
    const Vec2 local = Local(piece, point);  // into the piece's own axes
    return std::abs(local.x) <= p.halfExtents.x - margin && std::abs(local.y) <= p.halfExtents.y - margin;
}

float TurnedFloor::PieceDepth(size_t piece, Vec2 point) const {
    const FloorPiece& p = floor_[piece];
    const Vec2 local = Local(piece, point);
    return std::min(p.halfExtents.x - std::abs(local.x), p.halfExtents.y - std::abs(local.y));
}

inline const TurnedFloor::IndexCell* TurnedFloor::CellAt(Vec2 point) const {
    const Vec2 at = (point - origin_) / step_;
    // NaN falls out here too.
    if (!(at.x >= 0 && at.y >= 0 && at.x < static_cast<float>(width_) && at.y < static_cast<float>(height_))) return nullptr;
    const int x = std::min(static_cast<int>(at.x), width_ - 1), z = std::min(static_cast<int>(at.y), height_ - 1);
    return &cells_[static_cast<size_t>(z) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

bool TurnedFloor::Contains(Vec2 point, float margin) const {
    if (width_ > 0 && margin >= -kIndexReach) {
        // Off the grid it is off every piece; on it, only the pieces near its cell can hold it.
        const IndexCell* cell = CellAt(point);
        if (!cell) return false;
        if (margin <= 0 && cell->clear > 0) return true;
        for (std::uint32_t near = cell->near; near; near &= near - 1)
            if (PieceContains(static_cast<size_t>(std::countr_zero(near)), point, margin)) return true;
        return false;
    }
    for (size_t i = 0; i < floor_.size(); ++i)
        if (PieceContains(i, point, margin)) return true;
    return false;
}

float TurnedFloor::ClearRadius(Vec2 point, float enough) const {
    if (width_ > 0) {
        // What the cell vouches for, and a deeper look into the pieces near it if that is not enough.
        const IndexCell* cell = CellAt(point);
        if (!cell) return -std::numeric_limits<float>::infinity();
        float deepest = cell->clear;
        for (std::uint32_t near = cell->near; near && deepest < enough; near &= near - 1)
            deepest = std::max(deepest, PieceDepth(static_cast<size_t>(std::countr_zero(near)), point) - slack_);
        return deepest;
    }
    float deepest = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < floor_.size(); ++i) {
        const float depth = PieceDepth(i, point);
        if (depth > deepest) {
            deepest = depth;
            if (deepest - slack_ >= enough) break;
        }
    }
    return deepest - slack_;
}

float TurnedFloor::DistanceToVoid(Vec2 from, Vec2 dir, float limit) const {
    return DistanceToVoid(from, dir, limit, ClearRadius(from, limit));
}

float TurnedFloor::DistanceToVoid(Vec2 from, Vec2 dir, float limit, float clear) const {
    constexpr float kStep = 0.2f;
    // A step of d along `dir` goes d * length over the floor; no passing over on a direction
    // that is not a number.
    const float length = glm::length(dir);
    // What rounding may move a point of the march by, with room to spare.
    const float drift = (std::abs(from.x) + std::abs(from.y) + std::abs(limit) * length) * 1e-6f;
    if (!std::isfinite(length) || !std::isfinite(drift)) clear = -1;
    float known = clear > drift ? (clear - drift) / length : -1;  // the march is on the floor up to here
    for (float d = 0; d < limit; d += kStep) {
        if (d <= known) continue;
        const Vec2 at = from + dir * d;
        if (const float r = ClearRadius(at, (limit - d) * length + drift) - drift; r > 0) {
            known = d + r / length;
            continue;
        }
        if (!Contains(at)) return d;
    }
    return limit;
}

bool TurnedFloor::Holds(Vec2 point, float radius) const {
    // A point that deep inside one piece holds the disc whatever the rings would find.
    if (ClearRadius(point, std::abs(radius)) >= std::abs(radius)) return true;
    if (!Contains(point)) return false;
    // Two rings: a thin wedge of void where a turned piece's edge leaves another's (the neck
    // between a ring and the platform it encloses) slips between the points of one.
    for (int i = 0; i < 16; ++i)
        if (!Contains(point + ScanDirection(i, 16) * radius)) return false;
    for (int i = 0; i < 8; ++i)
        if (!Contains(point + ScanDirection(i, 8) * (radius * 0.5f))) return false;
    return true;
}

Vec2 TurnedFloor::NearestVoidDirection(Vec2 from, float limit) const {
    // Every direction has a distance (the limit at most), so the scan always answers: +z first.
    // A direction is looked along no farther than the nearest void found so far: beyond that
    // it could not win, and the march's points up to there are the same whatever its limit.
    const float clear = ClearRadius(from, limit);
    float nearest = limit;
    return BestDirection(32, [&](Vec2 dir) {
        const float d = DistanceToVoid(from, dir, nearest, clear);
        if (d < nearest) nearest = d;
        return d;
    });
}

Vec2 TurnedFloor::HurlDirection(Vec2 from, Vec2 facing, float radius, float clearance) const {
    constexpr int kCount = 64;
    const auto overFloor = [&](Vec2 dir) { return Contains(from + dir * radius, -clearance); };
    const float facingLength = glm::length(facing);
    if (!(facingLength > 0.5f && facingLength < 2.0f)) {
        // A facing of no clear heading: every direction rated as it comes. One turned no less
        // than the best found so far cannot win: its floor test is skipped.
        float best = std::numeric_limits<float>::infinity();
        return BestDirection(kCount, [&](Vec2 dir) {
            const float turn = std::abs(SignedTurn(facing, dir));
            if (!(turn < best) || overFloor(dir)) return std::numeric_limits<float>::infinity();
            best = turn;
            return turn;
        });
    }
    // The directions in order of how far they lie from the facing, worked out from their places
    // in the spread: the two either side of it, then outward in pairs. The first one off the
    // floor wins, unless another within rounding of as near turns exactly less, or as little
    // and comes first in the spread; the exact turn is worked out for those alone.
    constexpr double kSpacing = 360.0 / kCount;
    constexpr double kRounding = 0.01;  // degrees: far more than the turn's own rounding
    double heading = std::atan2(static_cast<double>(facing.x), static_cast<double>(facing.y)) * (180.0 / 3.14159265358979323846);
    if (heading < 0) heading += 360;
    const double at = heading / kSpacing;
    const int below = static_cast<int>(std::floor(at)) % kCount;
    const double past = at - std::floor(at);  // how far past `below` toward the next one
    int best = -1;
    float bestTurn = 0;
    double within = std::numeric_limits<double>::infinity();
    for (int m = 0; m < kCount / 2; ++m) {
        const int back = (below - m + kCount) % kCount, ahead = (below + 1 + m) % kCount;
        const double backOff = (past + m) * kSpacing, aheadOff = (1 - past + m) * kSpacing;
        const bool backFirst = backOff <= aheadOff;
        for (const int i : {backFirst ? back : ahead, backFirst ? ahead : back}) {
            const double off = i == back ? backOff : aheadOff;
            if (off > within) return best < 0 ? Vec2(0, 0) : ScanDirection(best, kCount);
            const Vec2 dir = ScanDirection(i, kCount);
            if (overFloor(dir)) continue;
            const float turn = std::abs(SignedTurn(facing, dir));
            if (best < 0 || turn < bestTurn || (turn == bestTurn && i < best)) {
                best = i;
                bestTurn = turn;
            }
            if (within == std::numeric_limits<double>::infinity()) within = off + 2 * kRounding;
        }
    }
    return best < 0 ? Vec2(0, 0) : ScanDirection(best, kCount);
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
    return TurnedFloor(floor).NearestVoidDirection(from, limit);
}

Vec2 HurlDirection(std::span<const FloorPiece> floor, Vec2 from, Vec2 facing, float radius, float clearance) {
    return TurnedFloor(floor).HurlDirection(from, facing, radius, clearance);
}

float SignedTurn(Vec2 from, Vec2 to) {
    // Clockwise from above is positive: from +z toward +x.
    const float cross = from.y * to.x - from.x * to.y;
    const float dot = glm::dot(from, to);
    return std::atan2(cross, dot) * math::Rad2Deg;
}

}  // namespace lf::bot
