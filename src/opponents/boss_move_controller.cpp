#include "opponents/boss_move_controller.h"

#include "platform/core/transform.h"

namespace lf {

LF_REGISTER_COMPONENT(BossMoveController)

void BossMoveController::Aim() {
    if (!ReaimDue(followOpponentInterval)) return;
    if (const Transform* quarry = player.Get()) SetDestination(quarry->Position());
}

}  // namespace lf
