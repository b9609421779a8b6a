#pragma once
// The boss mover that keeps heading for the player, re-aimed whenever its timer passes 0.1 s of
// frame time (about every half second at a steady frame rate, as it runs one frame in five).
// Every boss carries one: the boss controller takes it from its object. A boss steered by
// BossRandomMoveController carries one with `inactive` set, so the two do not fight over the agent.
#include "opponents/boss_mover.h"

namespace lf {

class BossMoveController : public BossMover {
    LF_COMPONENT(BossMoveController, BossMover)
public:
    static constexpr float followOpponentInterval = 0.1f;

    // The first hunting run aims at once.
    BossMoveController() : BossMover(followOpponentInterval) {}

protected:
    void Aim() override;
};

}  // namespace lf
