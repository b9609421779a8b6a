#pragma once
// A boss: a harder opponent. It fights exactly like one (the same attack step, strike, spin,
// fling, release and recovery), but it attacks twice as often, always spins for 1.2 s, lashes a
// shorter straight whip, and hands a flung player to the second follow camera. A knock-out
// leaves it among the roster's children. Its legs are a BossMoveController, which hunts instead
// of patrolling.
//
// A boss with lives takes several throws: every landing of a throw (or of a blast) costs one
// and it stands up again; the landing that spends the last puts it out where it lies, as a fall
// off the arena does at any time. Its pips over its head show what is left.
#include <string>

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
    // What the level's opening calls it ("" : the level shows no boss intro for it).
    std::string bossName;
    // Landings it takes to put out; 0: none count, only a fall off the arena puts it out.
    int lives = 0;
    // A row whose children are the pips, one a life, kept `pipHeight` metres over the hip:
    // `pipColor` while the life is left, `spentPipColor` once it is spent.
    Ref<Transform> lifePips;
    float pipHeight = 2.1f;
    float pipSpacing = 0.55f;  // between two pips' centres, in the row's units
    Color pipColor{1, 0.28f, 0.32f, 1};
    Color spentPipColor{0.12f, 0.1f, 0.16f, 0.55f};

    BossController() : ComputerFighter(kAttackInterval) {}

    float StraightWhipLength() const override { return WhipLine::StraightLength(whipLength); }
    float SpinDuration(int) const override { return spinSeconds; }
    int LivesLeft() const { return livesLeft_; }
    // Its lives are spent: it lies where it landed, out of the fight.
    bool Defeated() const { return lives > 0 && livesLeft_ == 0; }
    // A blast: with lives it is a hit like a throw, costing a life when the body lands.
    void MakeDead() override;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

protected:
    void HeadFor(const Vec3& point) override;
    void FollowFlungPlayer(Transform& grabPoint) override;
    bool LeavesRosterWhenKnockedOut() const override { return false; }
    void OnGroundDetected() override;

private:
    void LoseLife();
    void Defeat();
    void ShowLives();
    void KeepPipsOverHead();

    Ref<BossMoveController> agentMoveController_;
    int livesLeft_ = 0;
};

}  // namespace lf
