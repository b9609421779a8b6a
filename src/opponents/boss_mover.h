#pragma once
// What the two boss movers share. A boss does not patrol, it hunts: while it is free the mover
// keeps the agent heading for its quarry (the hunting step of each mover), holds the agent still
// whenever the boss is busy, and, whatever the boss is doing, notices the player once, when the
// player first comes within 20 units: then it sends the boss toward a random character's
// position. It works on one frame in five, like the opponents' mover.
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"

namespace lf {

class AgentAnimator;
class BossController;
class NavMeshAgent;

class BossMover : public Component {
    LF_COMPONENT(BossMover, Component)
public:
    // The mover runs on frames whose number is divisible by this.
    static constexpr int kFrameCadence = 5;
    // The player is noticed closer than this.
    static constexpr float kNoticeDistance = 20.0f;
    // The awareness the notice leaves: the destination choice then always takes a character.
    static constexpr int kNoticedAwareness = 100;

    float walkSpeed = 0.5f;
    bool inactive = false;
    // 0 until the player is noticed, then 100. A scene that sets another value turns the notice off.
    int awareness = 0;
    // The quarry of BossMoveController and the reference of the notice; the scene's player when
    // the scene leaves it unset.
    Ref<Transform> player;

    Event OnStartNewDestinationEvent;  // raised when the notice chooses a destination

    // Heads the agent for a world point (the boss's attack aims it at its target).
    void SetDestination(const Vec3& destination);

    float FollowOpponentTimer() const { return followOpponentTimer_; }
    float RandomRadius() const { return randomRadius_; }

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;

protected:
    explicit BossMover(float startTimer) : followOpponentTimer_(startTimer) {}

    // Adds a frame time to the re-aim timer; true (and the timer back to 0) once it reaches `interval`.
    bool ReaimDue(float interval);
    // The hunting step's own part: where the agent heads.
    virtual void Aim() = 0;

    Ref<NavMeshAgent> agent_;

private:
    bool Idle() const;
    void Hunt();
    void Notice();

    Ref<AgentAnimator> anim_;
    Ref<BossController> myController_;
    float randomRadius_ = 10.0f;
    float followOpponentTimer_;
};

}  // namespace lf
