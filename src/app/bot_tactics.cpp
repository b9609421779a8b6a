#include "app/bot_tactics.h"

#include <array>
#include <cmath>
#include <limits>

namespace lf::bot {

namespace {
Vec2 Rotated(Vec2 v, float degrees) {
    // Clockwise from above in a left-handed world: +z (forward) turns toward +x (right).
    const float r = degrees * math::Deg2Rad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c + v.y * s, -v.x * s + v.y * c};
}
Vec2 Unit(Vec2 v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec2(0, 0);
}
}  // namespace

namespace {

// The floor with each piece's turn into its own axes worked out once: a scan tests thousands
// of points against the same pieces in a frame. The same sums as Rotated, so the same answers.
class TurnedFloor {
public:
    explicit TurnedFloor(std::span<const FloorPiece> floor) : floor_(floor) {
        if (floor.size() > turns_.size()) return;  // a floor this big turns point by point
        for (size_t i = 0; i < floor.size(); ++i) {
            const float r = -floor[i].yaw * math::Deg2Rad;
            turns_[i] = {std::cos(r), std::sin(r)};
        }
        turned_ = true;
    }

    bool Contains(Vec2 point, float margin = 0) const {
        for (size_t i = 0; i < floor_.size(); ++i) {
            const FloorPiece& p = floor_[i];
            const Vec2 v = point - p.centre;
            const Vec2 local = turned_ ? Vec2{v.x * turns_[i].x + v.y * turns_[i].y, -v.x * turns_[i].y + v.y * turns_[i].x}
                                       : Rotated(v, -p.yaw);
            if (std::abs(local.x) <= p.halfExtents.x - margin && std::abs(local.y) <= p.halfExtents.y - margin)
                return true;
        }
        return false;
    }

    float DistanceToVoid(Vec2 from, Vec2 dir, float limit) const {
        constexpr float kStep = 0.2f;
        for (float d = 0; d < limit; d += kStep)
            if (!Contains(from + dir * d)) return d;
        return limit;
    }

private:
    std::span<const FloorPiece> floor_;
    std::array<Vec2, 32> turns_{};  // cosine, sine
    bool turned_ = false;
};

}  // namespace

bool OnFloor(std::span<const FloorPiece> floor, Vec2 point, float margin) {
    for (const FloorPiece& p : floor) {
        // Into the piece's own axes.
        const Vec2 local = Rotated(point - p.centre, -p.yaw);
        if (std::abs(local.x) <= p.halfExtents.x - margin && std::abs(local.y) <= p.halfExtents.y - margin) return true;
    }
    return false;
}

float DistanceToVoid(std::span<const FloorPiece> floor, Vec2 from, Vec2 dir, float limit) {
    return TurnedFloor(floor).DistanceToVoid(from, dir, limit);
}

Vec2 NearestVoidDirection(std::span<const FloorPiece> floor, Vec2 from, float limit) {
    const TurnedFloor turned(floor);
    Vec2 best{0, 1};
    float bestDistance = std::numeric_limits<float>::max();
    constexpr int kDirections = 32;
    for (int i = 0; i < kDirections; ++i) {
        const Vec2 dir = Rotated({0, 1}, 360.0f * i / kDirections);
        const float d = turned.DistanceToVoid(from, dir, limit);
        if (d < bestDistance) {
            bestDistance = d;
            best = dir;
        }
    }
    return best;
}

Vec2 HurlDirection(std::span<const FloorPiece> floor, Vec2 from, Vec2 facing, float radius, float clearance) {
    const TurnedFloor turned(floor);
    Vec2 best{0, 0};
    float bestTurn = std::numeric_limits<float>::max();
    constexpr int kDirections = 64;
    for (int i = 0; i < kDirections; ++i) {
        const Vec2 dir = Rotated({0, 1}, 360.0f * static_cast<float>(i) / kDirections);
        if (turned.Contains(from + dir * radius, -clearance)) continue;
        if (const float turn = std::abs(SignedTurn(facing, dir)); turn < bestTurn) {
            bestTurn = turn;
            best = dir;
        }
    }
    return best;
}

float SignedTurn(Vec2 from, Vec2 to) {
    // Clockwise from above is positive: from +z toward +x.
    const float cross = from.y * to.x - from.x * to.y;
    const float dot = glm::dot(from, to);
    return std::atan2(cross, dot) * math::Rad2Deg;
}

Stick Tactics::Decide(const View& view) {
    Stick stick;
    if (!view.free) {
        // Caught, limp or flying: nothing to steer. A captive lost on the way ends the aim.
        if (!view.holding) Enter(Phase::Hunt, view.time);
    } else {
        switch (phase_) {
            case Phase::Hunt: stick = Hunt(view); break;
            case Phase::Lashed:
                // Hands off the stick until the whip has landed or missed.
                if (view.holding) {
                    Enter(Phase::Aim, view.time);
                    stick = Aim(view);
                } else if (!view.lashing && Dodge(view) != Vec2(0, 0)) {
                    // A lash at nothing is no reason to stand in someone else's.
                    Enter(Phase::Hunt, view.time);
                    stick = Hunt(view);
                } else if (view.lashing ? view.time - since_ >= kPullWait : view.time - since_ >= kLashWait) {
                    Enter(Phase::Hunt, view.time);
                }
                break;
            case Phase::Aim: stick = Aim(view); break;
            case Phase::Hurled:
                if (view.time - since_ >= kRestAfterHurl) Enter(Phase::Hunt, view.time);
                break;
        }
    }
    wasPressed_ = stick.pressed;
    return stick;
}

Vec2 Tactics::Dodge(const View& view) {
    for (const OpponentSeen& o : view.opponents) {
        if (!o.lashing) continue;
        const Vec2 offset = view.position - o.position;
        const float ahead = glm::dot(offset, o.facing);
        const float side = o.facing.y * offset.x - o.facing.x * offset.y;  // + : to its right
        if (ahead <= 0 || ahead > kOpponentReach || std::abs(side) > kOpponentHalfWidth) continue;
        // Out of its line, on the side with the more floor; the side already taken if both are fine.
        const Vec2 right = Rotated(o.facing, 90), left = -right;
        const float roomRight = DistanceToVoid(view.floor, view.position, right, 4);
        const float roomLeft = DistanceToVoid(view.floor, view.position, left, 4);
        const bool enoughBoth = roomRight >= 3 && roomLeft >= 3;
        const bool goRight = enoughBoth ? side >= 0 : roomRight >= roomLeft;
        return goRight ? right : left;
    }
    return {0, 0};
}

Vec2 Tactics::AwayFromEdge(const View& view) {
    bool threatened = false;
    for (const OpponentSeen& o : view.opponents)
        threatened = threatened || glm::distance(o.position, view.position) <= kOpponentReach;
    if (!threatened) return {0, 0};
    const Vec2 voidDir = NearestVoidDirection(view.floor, view.position, kEdgeWary);
    if (DistanceToVoid(view.floor, view.position, voidDir, kEdgeWary) >= kEdgeWary) return {0, 0};
    // On a strip narrower than that (a bridge, a ring) there is no inside to step into: stepping
    // from one edge only brings the other near, and the bot would dither there and never hunt.
    if (DistanceToVoid(view.floor, view.position, -voidDir, kEdgeWary) < kEdgeWary) return {0, 0};
    return -voidDir;
}

Stick Tactics::Hunt(const View& view) {
    Stick stick;
    if (view.holding) {
        // Caught something without lashing for it (a press can land on a whip still out).
        Enter(Phase::Aim, view.time);
        return Aim(view);
    }
    if (view.lashing) {
        Enter(Phase::Lashed, view.time);
        return stick;
    }
    // A lash on its way at us comes first.
    if (const Vec2 away = Dodge(view); away != Vec2(0, 0)) {
        stick.pressed = true;
        stick.direction = away;
        return stick;
    }
    const Vec2* target = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const OpponentSeen& o : view.opponents) {
        const float d = glm::distance(o.position, view.position);
        // Well out over the void it is flying or falling: not worth a step.
        if (!OnFloor(view.floor, o.position, -kOverTheEdge)) continue;
        if (d < nearest) {
            nearest = d;
            target = &o.position;
        }
    }
    // A prop in reach nearer than every opponent is worth a lash: a bomb to hurl at them, a
    // crate out of the way.
    for (const Vec2& p : view.props) {
        const float d = glm::distance(p, view.position);
        if (d < nearest && d <= view.reach * kReachShare) {
            nearest = d;
            target = &p;
        }
    }
    if (!target) return stick;
    const Vec2 offset = *target - view.position;
    const float ahead = glm::dot(offset, view.facing);
    const float aside = std::abs(view.facing.x * offset.y - view.facing.y * offset.x);
    // At the brink the whole reach is used: there is no stepping closer.
    const Vec2 dir = Unit(offset);
    const float voidAhead = DistanceToVoid(view.floor, view.position, dir, kEdgeMargin + 0.5f);
    const bool edgeAhead = voidAhead < kEdgeMargin + 0.5f;
    const float lashReach = view.reach * (edgeAhead ? 1.0f : kReachShare);
    // A catch is worth it when the captive, held at its distance, can be swung out over the void.
    // The captive stays held at the distance it was caught from, so the void must lie that far
    // out in some direction: a void close by but narrow (a gap between bridges) is no use.
    const bool canHurl = HurlDirection(view.floor, view.position, view.facing, nearest, -kHurlShortfall) != Vec2(0, 0);
    // Each hurl that came down on the floor makes it pickier about lashing from a poor spot.
    const bool impatient = view.time - since_ >= kImpatience * (1 + failedHurls_);
    if (wasPressed_ && ahead > 0.3f && ahead <= lashReach && aside <= kLashHalfWidth && (canHurl || impatient)) {
        // In the kill range: let go to lash.
        Enter(Phase::Lashed, view.time);
        return stick;
    }
    stick.pressed = true;
    // Not on the edge while someone could catch and fling us: a fling's worth of floor behind.
    if (const Vec2 away = AwayFromEdge(view); away != Vec2(0, 0)) {
        stick.direction = away;
        return stick;
    }
    // Near the edge, or already close enough, only turn: a light touch turns on the spot.
    const bool closeEnough = nearest <= view.reach * kReachShare;
    if (closeEnough && !canHurl && !impatient) {
        // Too far from any edge to hurl what we would catch: take it toward the nearest.
        stick.direction = NearestVoidDirection(view.floor, view.position, 20);
        return stick;
    }
    if (edgeAhead && !closeEnough) {
        // The void lies between it and its target: go round by the floor (a bridge, the ring),
        // as straight at the target as the floor allows. Creeping on would walk it off the edge.
        if (const Vec2 detour = SafeDirectionToward(view, dir); detour != Vec2(0, 0)) {
            stick.direction = detour;
            return stick;
        }
    }
    stick.direction = dir * (closeEnough || edgeAhead ? 0.08f : 1.0f);
    // Even a light touch creeps: on the brink, back off instead.
    if (voidAhead < kEdgeMargin * 0.5f) stick.direction = -NearestVoidDirection(view.floor, view.position, kEdgeMargin) * 0.3f;
    return stick;
}

Vec2 Tactics::SafeDirectionToward(const View& view, Vec2 wanted) {
    constexpr int kDirections = 32;
    constexpr float kClear = kEdgeMargin + 0.5f;
    constexpr float kRimStep = 0.4f;
    Vec2 best{0, 0};
    float bestDot = -2;
    for (int i = 0; i < kDirections; ++i) {
        const Vec2 d = Rotated({0, 1}, 360.0f * static_cast<float>(i) / kDirections);
        const float along = glm::dot(d, wanted);
        // Judged from a short step ahead: standing on the very rim, the floor starts there.
        if (along > bestDot && DistanceToVoid(view.floor, view.position + d * kRimStep, d, kClear) >= kClear) {
            bestDot = along;
            best = d;
        }
    }
    return best;
}

Stick Tactics::Aim(const View& view) {
    Stick stick;
    if (!view.holding) {
        Enter(Phase::Hunt, view.time);
        return stick;
    }
    const float radius = view.captiveDistance > 0 ? view.captiveDistance : view.reach;
    // Well clear of the edge if the captive reaches that far; else as near it as it gets.
    Vec2 outward = HurlDirection(view.floor, view.position, view.facing, radius, kHurlClearance);
    if (outward == Vec2(0, 0)) outward = HurlDirection(view.floor, view.position, view.facing, radius, -kHurlShortfall);
    Vec2 aim = outward != Vec2(0, 0) ? outward : NearestVoidDirection(view.floor, view.position);
    // A bomb goes the way of the nearest opponent instead.
    if (view.captiveIsBomb) {
        float nearest = std::numeric_limits<float>::max();
        for (const OpponentSeen& o : view.opponents)
            if (const float d = glm::distance(o.position, view.position); d < nearest && d > 1e-3f) {
                nearest = d;
                aim = Unit(o.position - view.position);
            }
    }
    const float turn = std::abs(SignedTurn(view.facing, aim));
    const double aimed = view.time - since_;
    // Aimed at a void the captive can reach, only facing it squarely will do: a near miss
    // leaves it on the floor. With none in reach, the nearest void and the looser angle.
    const float aimAngle = outward != Vec2(0, 0) && !view.captiveIsBomb ? kHurlAimAngle : kAimAngle;
    const bool ready = (view.captiveOverVoid && !view.captiveIsBomb) || (turn <= aimAngle && aimed >= 0.8) || aimed >= kAimTimeout;
    if (ready && wasPressed_) {
        // Let go: the throw.
        if (!view.captiveIsBomb) failedHurls_ = view.captiveOverVoid ? 0 : failedHurls_ + 1;
        Enter(Phase::Hurled, view.time);
        return stick;
    }
    stick.pressed = true;
    stick.direction = aim;
    return stick;
}

}  // namespace lf::bot
