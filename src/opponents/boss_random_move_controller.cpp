/*
 * Supplies the hunting step of a boss mover: one roster character's hip is kept as the target, and
 * its current position becomes the destination at each re-aim.
 */
#include "opponents/boss_random_move_controller.h"

#include "flow/opponent_manager.h"
#include "platform/core/field_traits.h"
#include "platform/core/transform.h"

namespace lf {

LF_REGISTER_COMPONENT(BossRandomMoveController)

void BossRandomMoveController::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.State("target", target_);
}

void BossRandomMoveController::Aim() {
    // Drawn before the timer test, so a lost target is replaced without waiting for a re-aim.
    if (!target_)
        if (OpponentManager* roster = OpponentManager::Instance()) target_ = roster->GetRandomOpponent();
    if (!ReaimDue(followOpponentInterval)) return;
    if (const Transform* quarry = target_.Get()) SetDestination(quarry->Position());
}

}  // namespace lf
