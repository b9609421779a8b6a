#pragma once
// A boss: a harder opponent. It fights exactly like one (the same attack step, strike, spin,
// fling, release and recovery), but it attacks twice as often, always spins for 1.2 s, lashes a
// shorter straight whip, and hands a flung player to the second follow camera. A knock-out
// leaves it among the roster's children. Its legs are a BossMoveController, which hunts instead
// of patrolling.
#include "opponents/computer_fighter.h"

namespace lf {

class BossMoveController;

class BossController : public ComputerFighter {
    LF_COMPONENT(BossController, ComputerFighter)
public:
    // The default period of the attack routine, seconds.
    static constexpr float kAttackInterval = 0.5f;

    // The whip's length: the straight whip is 7.0 - 3.33 long.
    float whipLength = 7.0f;
    // Every spin lasts this long, whatever it turns.
    float spinSeconds = 1.2f;

    BossController() : ComputerFighter(kAttackInterval) {}

    float StraightWhipLength() const override { return WhipLine::StraightLength(whipLength); }
    float SpinDuration(int) const override { return spinSeconds; }

    void Reflect(Reflector& r) override;
    void Awake() override;

protected:
    void HeadFor(const Vec3& point) override;
    void FollowFlungPlayer(Transform& grabPoint) override;
    bool LeavesRosterWhenKnockedOut() const override { return false; }

private:
    Ref<BossMoveController> agentMoveController_;
};

}  // namespace lf
