#pragma once
// What the autoplayer decides, from what a player could see: where the bodies are, which way
// its own character faces, how far its whip reaches (the kill range marker), whether its whip
// holds a captive, and the shape of the arena. It answers with a stick: pressed or not, and a
// direction on the ground. Kept apart from the world so that its choices can be tested alone.
#include <span>
#include <utility>

#include "app/bot_floor.h"
#include "app/bot_route.h"
#include "platform/core/math.h"

namespace lf::bot {

// An opponent as seen: where its body is, which way it faces, whether it has begun to lash
// (its lash pose), and whether it is down: lying limp, flying, held by a whip or knocked out.
// One that is down catches nobody.
struct OpponentSeen {
    Vec2 position{0, 0};
    Vec2 facing{0, 1};  // unit, on the ground
    bool lashing = false;
    bool down = false;
};

struct View {
    double time = 0;
    Vec2 position{0, 0};  // the player's body on the ground
    Vec2 facing{0, 1};    // unit, on the ground
    float reach = 7;      // the whip's reach
    bool free = true;     // standing and free to walk and lash (not caught, limp or thrown)
    bool lashing = false; // the whip is on its way to a body, or pulling it in
    bool holding = false; // the whip holds a captive, pulled in to the hold point
    bool captiveOverVoid = false;  // the captive dangles beyond the arena's edge
    float captiveDistance = 0;     // how far ahead the captive is held (zero: not holding)
    std::span<const OpponentSeen> opponents;  // the opponents in play
    std::span<const Vec2> props;      // crates, barrels and live bombs on the arena
    std::span<const Vec2> pickups;    // gems to walk into for a longer whip
    bool captiveIsBomb = false;       // the whip holds a bomb
    std::span<const FloorPiece> floor;
};

struct Stick {
    bool pressed = false;
    Vec2 direction{0, 0};  // on the ground: x right, y forward (+z); length at most 1
};

class Tactics {
public:
    enum class Phase { Hunt, Lashed, Aim, Hurled };

    Stick Decide(const View& view);
    Phase CurrentPhase() const { return phase_; }
    // A fresh start for a new level; the way-finding grid keeps its storage.
    void Reset() {
        FloorRoute route = std::move(route_);
        *this = Tactics{};
        route_ = std::move(route);
    }
    // Lays out the arena for finding the way over it, as a level opens (Decide does it too when
    // the floor it is shown is not the one seen last).
    void SeeArena(std::span<const FloorPiece> floor) { route_.See(floor); }

    // Tuning.
    static constexpr float kLashHalfWidth = 0.55f;  // lash when the target is this close to the facing line
    static constexpr float kReachShare = 0.9f;      // and at most this share of the reach ahead
    static constexpr float kEdgeMargin = 1.2f;   // never walk closer than this to the void
    static constexpr float kAimAngle = 25;       // hurl when facing this close to the void
    static constexpr double kLashWait = 0.7;     // after a lash at nothing, how long before walking on
    static constexpr double kPullWait = 2.0;     // the longest a catch may take to pull its captive in
    static constexpr double kAimTimeout = 2.5;   // hurl anyway after this long aiming
    static constexpr double kRestAfterHurl = 0.4;
    static constexpr double kImpatience = 6.0;  // lash anyway after this long hunting for a better spot
    static constexpr float kHurlClearance = 1.0f;  // a hurl aims the captive this far beyond the edge
    static constexpr float kHurlShortfall = 0.5f;  // a catch is worth it with the captive this near an edge
    static constexpr float kHurlAimAngle = 10;     // and lets go this close to that line
    // What a player learns of the opponents' whips: how far ahead and how wide they catch.
    static constexpr float kOpponentReach = 9.5f;
    static constexpr float kOpponentHalfWidth = 1.4f;  // with room for a body's width
    static constexpr float kOverTheEdge = 3.0f;  // an opponent this far out over the void is not hunted
    static constexpr float kEdgeWary = 2.6f;  // closer to the void than this with an opponent in reach: step in
    static constexpr float kPickupNear = 0.5f;  // a walk to a pickup ends this close to it
    static constexpr double kPickupPatience = 10.0;  // a pickup not reached in this long is left alone
    static constexpr double kPickupBreak = 0.5;  // a walk to a pickup broken off this long is a new walk
    static constexpr int kPickupsLeft = 8;  // how many pickups given up on it remembers

    // Where to step out of a lashing opponent's line, or none (zero) when no lash threatens.
    static Vec2 Dodge(const View& view);
    // Where to step to get away from the edge while an opponent could catch and fling, or zero.
    static Vec2 AwayFromEdge(const View& view);

private:
    // The same, over the floor with its turns already worked out.
    static Vec2 Dodge(const View& view, const TurnedFloor& floor);
    static Vec2 AwayFromEdge(const View& view, const TurnedFloor& floor);
    Stick Hunt(const View& view);
    // The pickup worth walking to while no fight is at hand, or none: on walkable floor, with
    // a way there, not given up on. `nearestTarget` is how far the nearest body to lash is.
    const Vec2* PickupWorthIt(const View& view, float nearestTarget);
    // The way to `goal`: straight when the floor runs all the way, else along the route; zero
    // when there is no walk there.
    Vec2 WalkToward(const View& view, Vec2 goal, float near);
    Stick Aim(const View& view);
    // The unit direction closest to `wanted` that keeps clear of the void for a step; zero if none.
    static Vec2 SafeDirectionToward(const View& view, const TurnedFloor& floor, Vec2 wanted);
    void Enter(Phase phase, double time) {
        phase_ = phase;
        since_ = time;
    }

    Phase phase_ = Phase::Hunt;
    double since_ = 0;
    bool wasPressed_ = false;
    int failedHurls_ = 0;  // hurls in a row let go with the captive still over the floor
    FloorRoute route_;
    // The pickup walked to, since when and until when; the last ones given up on.
    Vec2 pickup_{0, 0};
    double pickupSince_ = -1, pickupLast_ = -1;
    Vec2 pickupsLeft_[kPickupsLeft]{};
    int pickupsGivenUp_ = 0;
};

}  // namespace lf::bot
