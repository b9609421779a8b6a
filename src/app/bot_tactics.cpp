#include "app/bot_tactics.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lf::bot {

namespace {
Vec2 Unit(Vec2 v) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec2(0, 0);
}
}  // namespace

Stick Tactics::Decide(const View& view) {
    Stick stick;
    route_.See(view.floor);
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
                } else if (!view.lashing && Dodge(view, route_.Floor()) != Vec2(0, 0)) {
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

Vec2 Tactics::Dodge(const View& view) { return Dodge(view, TurnedFloor(view.floor)); }

Vec2 Tactics::Dodge(const View& view, const TurnedFloor& floor) {
    for (const OpponentSeen& o : view.opponents) {
        if (!o.lashing || o.down) continue;
        const Vec2 offset = view.position - o.position;
        const float ahead = glm::dot(offset, o.facing);
        const float side = o.facing.y * offset.x - o.facing.x * offset.y;  // + : to its right
        if (ahead <= 0 || ahead > kOpponentReach || std::abs(side) > kOpponentHalfWidth) continue;
        // Out of its line, on the side with the more floor; the side already taken if both are fine.
        const Vec2 right = Rotated(o.facing, 90), left = -right;
        const float roomRight = floor.DistanceToVoid(view.position, right, 4);
        const float roomLeft = floor.DistanceToVoid(view.position, left, 4);
        const bool enoughBoth = roomRight >= 3 && roomLeft >= 3;
        const bool goRight = enoughBoth ? side >= 0 : roomRight >= roomLeft;
        return goRight ? right : left;
    }
    return {0, 0};
}

Vec2 Tactics::AwayFromEdge(const View& view) { return AwayFromEdge(view, TurnedFloor(view.floor)); }

Vec2 Tactics::AwayFromEdge(const View& view, const TurnedFloor& floor) {
    bool threatened = false;
    for (const OpponentSeen& o : view.opponents)
        threatened = threatened || (!o.down && glm::distance(o.position, view.position) <= kOpponentReach);
    if (!threatened) return {0, 0};
    const Vec2 voidDir = floor.NearestVoidDirection(view.position, kEdgeWary);
    if (floor.DistanceToVoid(view.position, voidDir, kEdgeWary) >= kEdgeWary) return {0, 0};
    // On a strip narrower than that (a bridge, a ring) there is no inside to step into: stepping
    // from one edge only brings the other near, and the bot would dither there and never hunt.
    if (floor.DistanceToVoid(view.position, -voidDir, kEdgeWary) < kEdgeWary) return {0, 0};
    return -voidDir;
}

Stick Tactics::Hunt(const View& view) {
    const TurnedFloor& floor = route_.Floor();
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
    if (const Vec2 away = Dodge(view, floor); away != Vec2(0, 0)) {
        stick.pressed = true;
        stick.direction = away;
        return stick;
    }
    const Vec2* target = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const OpponentSeen& o : view.opponents) {
        const float d = glm::distance(o.position, view.position);
        // Well out over the void it is flying or falling: not worth a step.
        if (!floor.Contains(o.position, -kOverTheEdge)) continue;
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
    // No fight at hand: a pickup a safe walk away lengthens the whip.
    if (const Vec2* pickup = PickupWorthIt(view, nearest)) {
        if (const Vec2 step = WalkToward(view, *pickup, kPickupNear); step != Vec2(0, 0)) {
            stick.pressed = true;
            stick.direction = step;
            return stick;
        }
    }
    if (!target) return stick;
    const Vec2 offset = *target - view.position;
    const float ahead = glm::dot(offset, view.facing);
    const float aside = std::abs(view.facing.x * offset.y - view.facing.y * offset.x);
    // At the brink the whole reach is used: there is no stepping closer.
    const Vec2 dir = Unit(offset);
    const float voidAhead = floor.DistanceToVoid(view.position, dir, kEdgeMargin + 0.5f);
    const bool edgeAhead = voidAhead < kEdgeMargin + 0.5f;
    const float lashReach = view.reach * (edgeAhead ? 1.0f : kReachShare);
    // A catch is worth it when the captive, held at its distance, can be swung out over the void.
    // The captive stays held at the distance it was caught from, so the void must lie that far
    // out in some direction: a void close by but narrow (a gap between bridges) is no use.
    const bool canHurl = floor.HurlDirection(view.position, view.facing, nearest, -kHurlShortfall) != Vec2(0, 0);
    // Each hurl that came down on the floor makes it pickier about lashing from a poor spot.
    const bool impatient = view.time - since_ >= kImpatience * (1 + failedHurls_);
    if (wasPressed_ && ahead > 0.3f && ahead <= lashReach && aside <= kLashHalfWidth && (canHurl || impatient)) {
        // In the kill range: let go to lash.
        Enter(Phase::Lashed, view.time);
        return stick;
    }
    stick.pressed = true;
    // Not on the edge while someone could catch and fling us: a fling's worth of floor behind.
    if (const Vec2 away = AwayFromEdge(view, floor); away != Vec2(0, 0)) {
        stick.direction = away;
        return stick;
    }
    // Near the edge, or already close enough, only turn: a light touch turns on the spot.
    const bool closeEnough = nearest <= view.reach * kReachShare;
    if (closeEnough && !canHurl && !impatient) {
        // Too far from any edge to hurl what we would catch: take it toward the nearest.
        stick.direction = floor.NearestVoidDirection(view.position, 20);
        return stick;
    }
    if (!closeEnough) {
        // Out of reach: walk to where it will be in reach, round by the floor (a bridge, the
        // ring) when the void lies between.
        const float near = std::max(view.reach * kReachShare - FloorRoute::kCell, FloorRoute::kCell);
        if (const Vec2 step = WalkToward(view, *target, near); step != Vec2(0, 0)) {
            stick.direction = step;
            return stick;
        }
        // No walk there (it lies beyond the floor we stand on): as straight at it as the floor
        // allows. Creeping on would walk it off the edge.
        if (edgeAhead)
            if (const Vec2 detour = SafeDirectionToward(view, floor, dir); detour != Vec2(0, 0)) {
                stick.direction = detour;
                return stick;
            }
    }
    stick.direction = dir * (closeEnough || edgeAhead ? 0.08f : 1.0f);
    // Even a light touch creeps: on the brink, back off instead.
    if (voidAhead < kEdgeMargin * 0.5f) stick.direction = -floor.NearestVoidDirection(view.position, kEdgeMargin) * 0.3f;
    return stick;
}

Vec2 Tactics::WalkToward(const View& view, Vec2 goal, float near) {
    const Vec2 offset = goal - view.position;
    const float distance = glm::length(offset);
    if (distance <= near) return Unit(offset);
    const Vec2 dir = offset / distance;
    if (route_.ClearLine(view.position, goal - dir * near)) return dir;
    return route_.Toward(view.position, goal, near);
}

const Vec2* Tactics::PickupWorthIt(const View& view, float nearestTarget) {
    if (view.pickups.empty() || nearestTarget <= view.reach) return nullptr;
    for (const OpponentSeen& o : view.opponents)
        if (!o.down && glm::distance(o.position, view.position) <= kOpponentReach) return nullptr;
    const Vec2* chosen = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (const Vec2& p : view.pickups) {
        // Only where the floor is safe to walk; not one it already failed to reach.
        if (!route_.Walkable(p)) continue;
        bool left = false;
        for (int i = 0; i < std::min(pickupsGivenUp_, kPickupsLeft); ++i)
            left = left || glm::distance(pickupsLeft_[i], p) < kPickupNear;
        if (left) continue;
        if (const float d = glm::distance(p, view.position); d < nearest) {
            nearest = d;
            chosen = &p;
        }
    }
    if (!chosen) return nullptr;
    // The patience runs while it walks to the same one; a fight in between starts it afresh.
    const bool sameWalk = pickupSince_ >= 0 && view.time - pickupLast_ <= kPickupBreak &&
                          glm::distance(*chosen, pickup_) <= kPickupNear;
    if (!sameWalk) {
        pickup_ = *chosen;
        pickupSince_ = view.time;
    }
    pickupLast_ = view.time;
    if (view.time - pickupSince_ > kPickupPatience) {
        // Something keeps it from this one (a moving obstacle, a trigger out of touch): leave it.
        pickupsLeft_[pickupsGivenUp_++ % kPickupsLeft] = pickup_;
        pickupSince_ = -1;
        return nullptr;
    }
    return chosen;
}

Vec2 Tactics::SafeDirectionToward(const View& view, const TurnedFloor& floor, Vec2 wanted) {
    constexpr float kClear = kEdgeMargin + 0.5f;
    constexpr float kRimStep = 0.4f;
    return BestDirection(32, [&](Vec2 d) {
        // Judged from a short step ahead: standing on the very rim, the floor starts there.
        return floor.DistanceToVoid(view.position + d * kRimStep, d, kClear) >= kClear
                   ? -glm::dot(d, wanted)
                   : std::numeric_limits<float>::infinity();
    });
}

Stick Tactics::Aim(const View& view) {
    Stick stick;
    if (!view.holding) {
        Enter(Phase::Hunt, view.time);
        return stick;
    }
    const TurnedFloor& floor = route_.Floor();
    const float radius = view.captiveDistance > 0 ? view.captiveDistance : view.reach;
    // Well clear of the edge if the captive reaches that far; else as near it as it gets.
    Vec2 outward = floor.HurlDirection(view.position, view.facing, radius, kHurlClearance);
    if (outward == Vec2(0, 0)) outward = floor.HurlDirection(view.position, view.facing, radius, -kHurlShortfall);
    Vec2 aim = outward != Vec2(0, 0) ? outward : floor.NearestVoidDirection(view.position);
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
