#pragma once
// The plain-storage half of the character contract, for the fighters that keep it in members:
// the ground event, the state and the dead and ragdoll flags. Writing has no side effect; the
// implementer registers the members with its own fields and keeps the rest of the contract.
#include "combat/character_controller.h"

namespace lf {

class CharacterContractStorage : public ICharacterController {
public:
    Event& OnGroundDetectedEvent() override { return onGroundDetectedEvent_; }
    void SetOnGroundDetectedEvent(const Event& e) override { onGroundDetectedEvent_ = e; }
    CharacterState State() const override { return state_; }
    void SetState(CharacterState s) override { state_ = s; }
    bool IsDead() const override { return isDead_; }
    void SetIsDead(bool d) override { isDead_ = d; }
    bool IsRagdoll() const override { return isRagdoll_; }
    void SetIsRagdoll(bool r) override { isRagdoll_ = r; }

protected:
    CharacterContractStorage() = default;

    Event onGroundDetectedEvent_;
    CharacterState state_ = CharacterState::Normal;
    bool isRagdoll_ = false;
    bool isDead_ = false;
};

}  // namespace lf
