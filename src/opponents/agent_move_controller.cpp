/*
 * Drives an opponent's navigation agent in a patrol loop. Update first lets the cadence skip
 * frames, then leaves the agent untouched when Idle, stops it when the opponent is not Normal, and
 * otherwise patrols. Patrol asks HasReachedToDestination, counts the linger time and picks the
 * next point. startedNewDestination_ links the two events, so an arrival is announced once for a
 * chosen destination.
 */
#include "opponents/agent_move_controller.h"

#include "flow/game_manager.h"
#include "opponents/agent_animator.h"
#include "opponents/destination_choice.h"
#include "opponents/opponent_controller.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/nav/nav_mesh_agent.h"

namespace lf {

LF_REGISTER_COMPONENT(AgentMoveController)

void AgentMoveController::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("walkSpeed", walkSpeed);
    r.Field("patrolRadiusMin", patrolRadiusMin);
    r.Field("patrolRadiusMax", patrolRadiusMax);
    r.Field("maxStopTime", maxStopTime, FieldRange::AtLeast(0));
    r.Field("inactive", inactive);
    r.Field("awareness", awareness);
    r.State("agent", agent_);
    r.State("anim", anim_);
    r.State("myController", myController_);
    r.State("stopTimeCounter", stopTimeCounter_);
    r.State("randomRadius", randomRadius_);
    r.State("startedNewDestination", startedNewDestination_);
}

void AgentMoveController::Start() {
    agent_ = GetComponent<NavMeshAgent>();
    anim_ = GetComponent<AgentAnimator>();
    myController_ = GetComponent<OpponentController>();
}

bool AgentMoveController::Idle() const {
    if (inactive) return true;
    const OpponentController* me = myController_.Get();
    if (me && me->IsDead()) return true;
    const GameManager* game = GameManager::Instance();
    // A missing game manager counts as a game that has not started.
    return !game || !game->GameStarted();
}

void AgentMoveController::Update() {
    float passed = 0;
    if (!cadence_.Tick(passed)) return;
    if (Idle()) return;
    const OpponentController* me = myController_.Get();
    if (me && me->State() != CharacterState::Normal) {
        if (NavMeshAgent* a = agent_.Get()) a->isStopped = true;
        return;
    }
    Patrol(passed);
}

void AgentMoveController::Patrol(float passed) {
    NavMeshAgent* a = agent_.Get();
    if (!a) return;
    if (HasReachedToDestination()) {
        // Grows only in passes that find the agent in reach; the strict test below needs more than
        // maxStopTime in total before the next choice.
        stopTimeCounter_ += passed;
        if (stopTimeCounter_ > maxStopTime) {
            stopTimeCounter_ = 0;
            SetRandomDestination();
        }
    }
    // Walks on to the exact destination while the linger time runs.
    a->speed = walkSpeed;
    // Undoes the stop that HasReachedToDestination sets on arrival, so this must come after that
    // check.
    a->isStopped = false;
    if (AgentAnimator* anim = anim_.Get()) {
        anim->Run(false);
        anim->Walk(glm::length(a->velocity()) > 0.0f);
    }
}

// Leaves startedNewDestination_ alone, so arriving at a point set here raises no reached event of
// its own.
void AgentMoveController::SetDestination(const Vec3& destination) {
    if (NavMeshAgent* a = agent_.Get()) a->SetDestination(destination);
}

Vec3 AgentMoveController::SetRandomDestination() {
    const Vec3 point = ChooseDestination(transform().Position(), awareness, patrolRadiusMin, patrolRadiusMax, randomRadius_);
    if (NavMeshAgent* a = agent_.Get()) a->SetDestination(point);
    startedNewDestination_ = true;
    OnStartNewDestinationEvent.Invoke();
    return point;
}

bool AgentMoveController::HasReachedToDestination() {
    NavMeshAgent* a = agent_.Get();
    if (!a || a->pathPending()) return false;
    // With a stopping distance of 1, anything up to 10 from the end of the path counts as reached.
    if (a->remainingDistance() > a->stoppingDistance + kReachSlack) return false;
    if (startedNewDestination_) OnReachedToDestinationEvent.Invoke();
    startedNewDestination_ = false;
    a->isStopped = true;
    return true;
}

}  // namespace lf
