/*
 * Steers the agent toward one randomly drawn character, held in a reference that empties when the
 * character is gone.
 */
#include "opponents/boss_move_contoller2.h"

#include "flow/apponent_manager.h"
#include "platform/core/field_traits.h"
#include "platform/core/transform.h"

namespace lf {

LF_REGISTER_COMPONENT(BossMoveContoller2)

void BossMoveContoller2::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.State("target", target_);
}

void BossMoveContoller2::Aim() {
    // Drawing comes before the timer test, so a lost target is replaced at once, though the agent
    // turns only when the timer is due.
    if (!target_)
        if (ApponentManager* roster = ApponentManager::Instance()) target_ = roster->GetRandomApponent();
    if (!ReaimDue(followOpponentInterval)) return;
    if (const Transform* quarry = target_.Get()) SetDestination(quarry->Position());
}

}  // namespace lf
