#pragma once
// The opponent's legs: while the opponent is free it keeps choosing destinations on the
// navigation mesh (a random point near itself, or where a random character stands), lingers
// about 2 s near each one, and holds the agent still whenever the opponent is busy (holding,
// lashing, caught or limp). It works on one frame in five.
#include "opponents/mover_cadence.h"
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/math.h"

namespace lf {

class AgentAnimator;
class OpponentController;
class NavMeshAgent;

class AgentMoveController : public Component {
    LF_COMPONENT(AgentMoveController, Component)
public:
    // A destination this much farther than the agent's stopping distance already counts as reached.
    static constexpr float kReachSlack = 9.0f;

    float walkSpeed = 0.5f;
    float patrolRadiusMin = 5.0f;
    float patrolRadiusMax = 10.0f;
    // How long the mover lingers near a reached destination before choosing the next.
    float maxStopTime = 2.0f;
    bool inactive = false;
    // A draw from 0 to 99 at most this picks a random character's position, else a nearby point.
    int awareness = 50;

    Event OnReachedToDestinationEvent;  // once per destination, when it is first reached
    Event OnStartNewDestinationEvent;   // each time a new destination is chosen

    // Heads the agent for a world point (the opponent's attack aims it at its target).
    void SetDestination(const Vec3& destination);
    // Chooses and sets the next destination (a nearby point or a random character's), and returns it.
    Vec3 SetRandomDestination();
    // The path is computed and the agent is within its stopping distance + 9 of its end.
    bool HasReachedToDestination();

    float StopTimeCounter() const { return stopTimeCounter_; }
    float RandomRadius() const { return randomRadius_; }
    bool StartedNewDestination() const { return startedNewDestination_; }

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    void Patrol(float passed);
    bool Idle() const;

    MoverCadence cadence_;
    Ref<NavMeshAgent> agent_;
    Ref<AgentAnimator> anim_;
    Ref<OpponentController> myController_;
    float stopTimeCounter_ = 0;
    float randomRadius_ = 10.0f;
    bool startedNewDestination_ = false;
};

}  // namespace lf
