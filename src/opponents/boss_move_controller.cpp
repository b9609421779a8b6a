/*
 * Steers a boss's nav agent on the frames its cadence lets through. Such a run does nothing while
 * the boss is idle; otherwise it holds a busy boss still or lets a free one hunt, then looks for
 * the player. Hunting passes through Aim, where ReaimDue decides whether a new destination is
 * sent. Hunt, notice and the boss's own attack share SetDestination, and BossController answers
 * the notice's event by retracting its whip.
 */
#include "opponents/boss_move_controller.h"

#include "combat/player_controller.h"
#include "flow/game_manager.h"
#include "flow/opponent_manager.h"
#include "opponents/agent_animator.h"
#include "opponents/boss_controller.h"
#include "opponents/destination_choice.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/nav/nav_mesh_agent.h"

namespace lf {

LF_REGISTER_COMPONENT(BossMoveController)

void BossMoveController::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("walkSpeed", walkSpeed, FieldRange::AtLeast(0));
    r.Field("inactive", inactive);
    r.Field("noticeDistance", noticeDistance, FieldRange::AtLeast(0));
    r.Field("quarry", quarry);
    r.Field("reaimInterval", reaimInterval, FieldRange::AtLeast(0));
    r.Field("followOpponentTimer", followOpponentTimer);
    r.Field("awareness", awareness);
    r.Field("player", player);
    r.State("agent", agent_);
    r.State("anim", anim_);
    r.State("randomRadius", randomRadius_);
    r.State("myController", myController_);
    r.State("target", target_);
}

void BossMoveController::Start() {
    agent_ = GetComponent<NavMeshAgent>();
    anim_ = GetComponent<AgentAnimator>();
    myController_ = GetComponent<BossController>();
    // A player set in the scene is kept. If none is found here either, the reference stays empty,
    // and both the player hunt and the notice do nothing.
    if (!player)
        if (PlayerController* p = PlayerController::Instance()) player = &p->transform();
}

bool BossMoveController::Idle() const {
    if (inactive) return true;
    const BossController* me = myController_.Get();
    if (me && me->IsDead()) return true;
    const GameManager* game = GameManager::Instance();
    return !game || !game->GameStarted();
}

void BossMoveController::Update() {
    float passed = 0;
    if (!cadence_.Tick(passed)) return;
    if (Idle()) return;
    const BossController* me = myController_.Get();
    if (me && me->State() != CharacterState::Normal) {
        if (NavMeshAgent* a = agent_.Get()) a->isStopped = true;
    } else {
        // The re-aim timer advances only through this call, so time spent idle or busy does not
        // bring the next aim closer.
        Hunt(passed);
    }
    // Comes after the hunt, so the notice's destination replaces one aimed in the same run.
    Notice();
}

bool BossMoveController::ReaimDue(float passed) {
    followOpponentTimer += passed;
    if (followOpponentTimer < reaimInterval) return false;
    // Back to 0, not down by the interval: with 0.5, a timer at 0.45 plus 0.1 passes at 0.55, and
    // the extra 0.05 is dropped.
    followOpponentTimer = 0;
    return true;
}

void BossMoveController::Aim(float passed) {
    if (quarry == BossQuarry::RandomCharacter) {
        // Never itself: a boss that drew its own hip would stand still for good.
        if (!target_)
            if (OpponentManager* roster = OpponentManager::Instance())
                target_ =
                    myController_ ? roster->GetRandomOpponentBut(*myController_.Get()) : roster->GetRandomOpponent();
        if (!ReaimDue(passed)) return;
        if (const Transform* hip = target_.Get()) SetDestination(hip->Position());
        return;
    }
    if (!ReaimDue(passed)) return;
    if (const Transform* p = player.Get()) SetDestination(p->Position());
}

void BossMoveController::Hunt(float passed) {
    Aim(passed);
    NavMeshAgent* a = agent_.Get();
    if (!a) return;
    a->speed = walkSpeed;
    // Undoes the hold Update puts on a busy boss.
    a->isStopped = false;
    if (AgentAnimator* anim = anim_.Get()) {
        anim->Run(false);
        anim->Walk(glm::length(a->velocity()) > 0.0f);
    }
}

void BossMoveController::Notice() {
    // The player, whichever quarry is hunted: this local hides the member of the same name.
    const Transform* quarry = player.Get();
    if (awareness != 0 || !quarry) return;
    if (glm::distance(transform().Position(), quarry->Position()) >= noticeDistance) return;
    // Any value but 0 fails the test above, so the notice happens once.
    awareness = kNoticedAwareness;
    // With awareness 100 the choice always takes a random character's position.
    const Vec3 point = ChooseDestination(transform().Position(), awareness, randomRadius_, randomRadius_, randomRadius_);
    SetDestination(point);
    OnStartNewDestinationEvent.Invoke();
}

void BossMoveController::SetDestination(const Vec3& destination) {
    if (NavMeshAgent* a = agent_.Get()) a->SetDestination(destination);
}

}  // namespace lf
