#pragma once
// A boss: a harder opponent. It fights exactly like one (the same attack step, strike, spin,
// fling, release and recovery), but it attacks twice as often, always spins for 1.2 s, lashes a
// shorter straight whip, and hands a flung player to the second follow camera. A knock-out
// leaves it among the roster's children. Its legs are a BossMoveController, which hunts instead
// of patrolling.
//
// A boss with lives takes several throws, one life each: the landing of a throw (or of a
// blast) costs one and it stands up again; a fall off the arena costs one (unless its landing
// already paid) and it comes back, dropping from the sky onto the arena. The landing or the
// fall that spends the last puts it out. Its pips over its head show what is left.
#include <string>

#include "opponents/computer_fighter.h"
#include "platform/core/routine.h"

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
    // The way back after a fall: `comebackHang` out of sight, then a drop from `comebackHeight`
    // metres over its return spot (see return_spot.h; at least `comebackClearance` from the
    // player) lasting `comebackDrop`; it lands with the dust and shake of a body coming down at
    // `comebackThud` metres a second, and fights again `comebackStun` after the landing. All
    // that time it cannot be caught and catches nobody.
    float comebackHang = 0.6f;
    float comebackHeight = 14.0f;
    float comebackDrop = 0.55f;
    float comebackStun = 0.9f;
    float comebackClearance = 4.0f;
    float comebackThud = 18.0f;

    BossController() : ComputerFighter(kAttackInterval) {}

    float StraightWhipLength() const override { return WhipLine::StraightLength(whipLength); }
    float SpinDuration(int) const override { return spinSeconds; }
    int LivesLeft() const { return livesLeft_; }
    // Its lives are spent: it lies where it landed, out of the fight.
    bool Defeated() const { return lives > 0 && livesLeft_ == 0; }
    // A blast: with lives it is a hit like a throw, costing a life when the body lands.
    void MakeDead() override;
    // Fallen off the arena with a life to spare: pays for the fall and comes back.
    [[nodiscard]] bool ComeBackFromFall() override;
    // From the fall that did not put it out until it fights again.
    bool ComingBack() const { return comingBack_; }
    // Where it stood as the level began: where a fall brings it back first.
    const Vec3& SpawnPoint() const { return spawn_; }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

protected:
    void HeadFor(const Vec3& point) override;
    void FollowFlungPlayer(Transform& grabPoint) override;
    bool LeavesRosterWhenKnockedOut() const override { return false; }
    void OnGroundDetected() override;
    void OnStoodUp() override;

private:
    // One life less, its pip popping.
    void SpendLife();
    void Defeat();
    // The phases of the way back after a fall.
    Routine ComeBackRoutine(Vec3 fellAt);
    void LeaveTheFight();
    void DropFromSky(const Vec3& spot);
    void LandBack(const Vec3& spot);
    void GetBackUp();
    // Whether whips and blasts find its grab point.
    void SetCatchable(bool catchable);
    void ShowLives();
    void KeepPipsOverHead();

    Ref<BossMoveController> agentMoveController_;
    int livesLeft_ = 0;
    Vec3 spawn_{0};
    bool comingBack_ = false;
};

}  // namespace lf
