#pragma once
// The boss's legs. A boss does not patrol, it hunts: while it is free the mover keeps the agent
// heading for its quarry, re-aimed whenever its timer reaches reaimInterval, holds the agent still
// whenever the boss is busy, and, whatever the boss is doing, notices the player once, when the
// player first comes within 20 units: then it sends the boss toward a random character's
// position. It works on one frame in five, like the opponents' mover.
//
// The quarry is the player (the "boss" template: re-aimed every 0.5 s, the first run aims at
// once) or a random character of the roster other than the boss itself, hunted until it is
// destroyed and then drawn again (the "boss2" template: every 5 s).
#include <cstdint>

#include "opponents/mover_cadence.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/field_traits.h"
#include "platform/core/math.h"

namespace lf {

enum class BossQuarry : std::int32_t { Player, RandomCharacter };

class AgentAnimator;
class BossController;
class NavMeshAgent;

class BossMoveController : public Component {
    LF_COMPONENT(BossMoveController, Component)
public:
    // The awareness the notice leaves: the destination choice then always takes a character.
    static constexpr int kNoticedAwareness = 100;

    float walkSpeed = 0.5f;
    bool inactive = false;
    // The player is noticed closer than this.
    float noticeDistance = 20.0f;
    BossQuarry quarry = BossQuarry::Player;
    // Seconds between two aims at the quarry.
    float reaimInterval = 0.5f;
    // The re-aim timer, in seconds of game time; its scene value is where it starts: full (the
    // first hunting run aims at once) or 0 (the first aim waits a whole interval).
    float followOpponentTimer = 0.5f;
    // 0 until the player is noticed, then 100. A scene that sets another value turns the notice off.
    int awareness = 0;
    // The player quarry and the reference of the notice; the scene's player when the scene
    // leaves it unset.
    Ref<Transform> player;

    Event OnStartNewDestinationEvent;  // raised when the notice chooses a destination

    // Heads the agent for a world point (the boss's attack aims it at its target).
    void SetDestination(const Vec3& destination);

    // The hip of the character a random-character hunt is after, once drawn.
    Transform* Target() const { return target_.Get(); }
    float RandomRadius() const { return randomRadius_; }

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    // Adds the time since the last run to the re-aim timer; true (and the timer back to 0) once
    // it reaches reaimInterval.
    bool ReaimDue(float passed);
    // Where the agent heads: the quarry, when a re-aim is due.
    void Aim(float passed);
    bool Idle() const;
    void Hunt(float passed);
    void Notice();

    MoverCadence cadence_;
    Ref<NavMeshAgent> agent_;
    Ref<AgentAnimator> anim_;
    Ref<BossController> myController_;
    float randomRadius_ = 10.0f;
    Ref<Transform> target_;
};

}  // namespace lf

LF_ENUM_NAMES(lf::BossQuarry, "Player", "RandomCharacter")
