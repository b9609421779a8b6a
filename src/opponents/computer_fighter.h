#pragma once
// What every computer-driven fighter shares, the opponent and the boss alike: the attack rhythm
// that asks the detection box for a grab point in reach and lashes at it, the strike that makes
// that body the captive, the spin on the spot and the fling, the release, being caught, falling
// and standing up again; the body, the whip and the character contract are WhipCharacter's, as
// the player's are. The variants differ only in the hooks at the bottom: how often they attack,
// how long the straight whip and the spin are, which camera follows a flung player, where their
// legs are, and whether a knock-out takes them off the roster.
#include <vector>

#include "combat/whip_character.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/render/material.h"

namespace lf {

class PlayerController;
class Renderer;
class SpriteRenderer;

class ComputerFighter : public WhipCharacter {
    LF_COMPONENT(ComputerFighter, WhipCharacter)
public:
    // The wound whip's look is refreshed on frames whose number is divisible by this.
    static constexpr int kWhipLookEvery = 2;

    // Tuning, seconds unless said. The period of the attack routine (its first attack comes one
    // period after the start); the kinds set their own default.
    float attackInterval;
    // The spin starts this long after the strike.
    float spinDelay = 1.0f;
    // The fling's impulse along the fighter's up, newton-seconds.
    float flingImpulse = 500.0f;
    // A miss is followed by Normal this much later.
    float missRecovery = 0.5f;
    // After the first ground contact of a fall the body stands up this much later, and is Normal
    // again this much after standing.
    float unragdollDelay = 2.0f;
    float normalAfterStanding = 1.0f;

    // Recoloured with deadMaterial in every slot when knocked out.
    std::vector<Ref<Renderer>> meshes;
    Material deadMaterial{"Dead", {0.35f, 0.35f, 0.38f, 1}};
    Ref<GameObject> canvas;
    // The reach shown on the floor (the detection box's kill range marker, when it has a
    // picture): faint while the fighter walks, bright and pulsing through the wind-up of a lash,
    // when its body flashes `windUpFlash` too. Hidden while it holds, lies limp or is out.
    Color reachColor{1, 0.06f, 0.04f, 0.42f};
    Color windUpColor{1, 0.04f, 0.02f, 0.95f};
    Color windUpFlash{1, 0.25f, 0.15f, 0.55f};

    void MakeDead() override;
    void MakeRagdoll(bool ragdoll) override;
    bool KnockedOut() const { return knockedOut_; }
    void LetGoOf(const ICharacterController& body) override;

    // The whip's straight length when it is lashed at nothing.
    virtual float StraightWhipLength() const = 0;
    // How long a spin of `degrees` lasts.
    virtual float SpinDuration(int degrees) const = 0;
    // The period of the attack routine.
    float AttackPeriod() const { return attackInterval; }

    PlayerController* CaughtPlayer() const { return mainPlayer_.Get(); }
    // The spin: a whole number of degrees drawn from 360 to 719.
    static int DrawSpinDegrees();
    int LastSpinDegrees() const { return lastSpinDegrees_; }

    // Entry points reached by name: animation events and delayed calls.
    void ThrowWhipAndGrab();
    void EndThrowAnimation();
    void GoToNormalState();
    void MakeUnragdoll();
    void MakeNormal();

    void Reflect(Reflector& r) override;
    void Start() override;
    void Update() override;

protected:
    explicit ComputerFighter(float defaultAttackInterval) : attackInterval(defaultAttackInterval) {}

    // Heads the legs for the target of an attack.
    virtual void HeadFor(const Vec3& point) = 0;
    // The fling of the player: a follow camera takes the flung player's grab point.
    virtual void FollowFlungPlayer(Transform& grabPoint) = 0;
    // Whether a knock-out detaches the fighter from the roster's children.
    virtual bool LeavesRosterWhenKnockedOut() const = 0;

    // The legs' callbacks: a new destination retracts the whip.
    void OnReachedToDestination();
    void OnStartNewDestination();

    void OnGroundDetected() override;
    void OnStoodUp() override;
    // Lets the captive go where it hangs, limp, without the fling, and stops the spin: the
    // whip is empty and retracted.
    void DropCaptive();

private:
    Routine AttackRoutine();
    void Attack();
    void StartSpin();
    void Fling();
    void ThrowWhip();
    void ReturnToNormal();
    void SetGrab(bool grab);
    void RecolourDead();
    void KeepOwnColours();
    void ComeTo();
    // The reach marker and the wind-up tell of this frame.
    void ShowDanger(double now);

    WaitForSeconds attackDelay_{0};  // attackInterval, from Start
    Ref<PlayerController> mainPlayer_;  // the captive, when it is the player
    int lastSpinDegrees_ = 0;
    bool knockedOut_ = false;                        // by a blast, until it stands up again
    std::vector<std::vector<Material>> ownColours_;  // of `meshes`, kept at the knock-out
    Ref<Transform> roster_;                          // the roster's object it left when knocked out
    Ref<SpriteRenderer> reachMarker_;  // found at start on the detector's kill range
    bool flashing_ = false;            // our body's tint is the wind-up flash
};

}  // namespace lf
