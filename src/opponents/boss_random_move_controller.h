#pragma once
// The boss mover that picks a random character of the roster (any one, possibly the boss
// itself) and keeps heading for its hip, re-aimed whenever its timer reaches 1.0 s of frame
// time (about every 5 s, as it runs one frame in five). It hunts the same character until that
// one is destroyed, then draws again.
#include "opponents/boss_mover.h"

namespace lf {

class BossRandomMoveController : public BossMover {
    LF_COMPONENT(BossRandomMoveController, BossMover)
public:
    static constexpr float followOpponentInterval = 1.0f;

    BossRandomMoveController() : BossMover(0.0f) {}

    Transform* Target() const { return target_.Get(); }

    void Reflect(Reflector& r) override;

protected:
    void Aim() override;

private:
    Ref<Transform> target_;  // the hip of the character it hunts
};

}  // namespace lf
