/*
 * Sends the agent to the player's current position when the inherited timer comes due, and
 * otherwise leaves its destination alone.
 */
#include "opponents/boss_move_contoller.h"

#include "platform/core/transform.h"

namespace lf {

LF_REGISTER_COMPONENT(BossMoveContoller)

void BossMoveContoller::Aim() {
    if (!ReaimDue(followOpponentInterval)) return;
    if (const Transform* quarry = player.Get()) SetDestination(quarry->Position());
}

}  // namespace lf
