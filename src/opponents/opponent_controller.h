#pragma once
// One computer-driven opponent. It fights with the same whip as the player, on a fixed rhythm:
// once a second it asks its detection box for a grab point in reach and lashes at it; when the
// lash lands it makes that body its captive, pulls it to its hold point, spins on the spot with
// the captive swinging around it, and flings it. Its walking is the AgentMoveController's. Like
// every character it can itself be caught, ragdolled and knocked out through the contract.
#include "opponents/computer_fighter.h"

namespace lf {

class AgentMoveController;

class OpponentController : public ComputerFighter {
    LF_COMPONENT(OpponentController, ComputerFighter)
public:
    // The default period of the attack routine, seconds.
    static constexpr float kAttackInterval = 1.0f;

    float whipLength = 9.0f;
    // The spin turns 360..719 degrees at this many seconds a turn.
    float secondsPerTurn = 0.7f;

    OpponentController() : ComputerFighter(kAttackInterval) {}

    float StraightWhipLength() const override { return WhipLine::StraightLength(whipLength); }
    float SpinDuration(int degrees) const override { return static_cast<float>(degrees) / 360.0f * secondsPerTurn; }

    void Reflect(Reflector& r) override;
    void Awake() override;

protected:
    void HeadFor(const Vec3& point) override;
    void FollowFlungPlayer(Transform& grabPoint) override;
    bool LeavesRosterWhenKnockedOut() const override { return true; }

private:
    Ref<AgentMoveController> agentMoveController_;
};

}  // namespace lf
