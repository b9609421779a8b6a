#pragma once
// What every computer-driven fighter shares, the opponent and the boss alike: the attack rhythm
// that asks the detection box for a grab point in reach and lashes at it, the strike that makes
// that body the captive, the spin on the spot and the fling, the release, being caught, falling
// and standing up again, and the character contract. The variants differ only in the hooks at
// the bottom: how often they attack, how long the straight whip and the spin are, which camera
// follows a flung player, where their legs are, and whether a knock-out takes them off the roster.
#include <vector>

#include "combat/character_controller.h"
#include "combat/whip_line.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/render/material.h"

namespace lf {

class Animator;
class GrabObject;
class OpponentDetectorCollider;
class ParticleSystem;
class PlayerController;
class RagdollBody;
class Renderer;
class Rigidbody;

class OpponentFighter : public Component, public ICharacterController {
    LF_COMPONENT(OpponentFighter, Component)
public:
    // The spin starts this long after the strike.
    static constexpr float kSpinDelay = 1.0f;
    // The fling's impulse along the fighter's up.
    static constexpr float kFlingImpulse = 500.0f;
    // A miss is followed by Normal this much later.
    static constexpr float kMissRecovery = 0.5f;
    // The wound whip's look is refreshed on frames whose number is divisible by this.
    static constexpr int kWhipLookEvery = 2;
    // After the first ground contact of a fall the body stands up this much later, and is Normal
    // again this much after standing.
    static constexpr float kUnragdollDelay = 2.0f;
    static constexpr float kNormalAfterStanding = 1.0f;

    Ref<Transform> hip;
    Ref<OpponentDetectorCollider> opponentDetectorCollider;
    // The whip: line, handle (`lineStartPos`), hold point (`endLine`), Point2Pos, roll, whipBody
    // and whipWaist, registered under those names.
    WhipLine whip;
    Ref<ParticleSystem> grabParticle;
    Ref<ParticleSystem> stunnedParticle;
    Ref<Rigidbody> selfGrabObject;
    // Recoloured with deadMaterial in every slot when knocked out.
    std::vector<Ref<Renderer>> meshes;
    Material deadMaterial{"Dead", {0.35f, 0.35f, 0.38f, 1}};
    Ref<GameObject> canvas;

    // The contract.
    Event& OnGroundDetectedEvent() override { return onGroundDetectedEvent_; }
    void SetOnGroundDetectedEvent(const Event& e) override { onGroundDetectedEvent_ = e; }
    Transform& GetTransform() override { return transform(); }
    PlayerStateEnum PlayerState() const override { return playerState_; }
    void SetPlayerState(PlayerStateEnum s) override { playerState_ = s; }
    Transform* HipTransform() override { return hip.Get(); }
    Transform* EndLine() override { return whip.endLine.Get(); }
    bool IsDead() const override { return isDead_; }
    void SetIsDead(bool d) override { isDead_ = d; }
    bool IsRagdoll() const override { return isRagdoll_; }
    void SetIsRagdoll(bool r) override { isRagdoll_ = r; }
    void MakeRagdoll(bool ragdoll) override;
    void ResetPosition() override;
    void PlayGrabParticle() override;
    void StopGrabParticle() override;
    Rigidbody* SelfGrabObject() override { return selfGrabObject.Get(); }
    void MakeDead() override;

    // The whip's straight length when it is lashed at nothing.
    virtual float StraightWhipLength() const = 0;
    // How long a spin of `degrees` lasts.
    virtual float SpinDuration(int degrees) const = 0;
    // The period of the attack routine.
    float AttackPeriod() const { return attackDelay_.seconds; }

    bool GrabReady() const { return grabReady_; }
    GameObject* GrabTarget() const { return grabObject_.Get(); }
    ICharacterController* Captive() const { return aController_.Get(); }
    PlayerController* CaughtPlayer() const { return mainPlayer_.Get(); }
    bool GroundDetected() const { return groundDetected_; }
    // The spin: a whole number of degrees drawn from 360 to 719.
    static int DrawSpinDegrees();
    int LastSpinDegrees() const { return lastSpinDegrees_; }

    // Draws the whip curve to a world point.
    void DrawLine(const Vec3& target) { whip.DrawLine(target); }

    // Entry points reached by name: animation events and delayed calls.
    void ThrowWhipAndGrab();
    void EndThrowAnimatioin();
    void GoToNormalState();
    void MakeUnragdoll();
    void MakeNormal();

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

protected:
    explicit OpponentFighter(float attackInterval) : attackDelay_{attackInterval} {}

    // Heads the legs for the target of an attack.
    virtual void HeadFor(const Vec3& point) = 0;
    // The fling of the player: a follow camera takes the flung player's grab point.
    virtual void FollowFlungPlayer(Transform& grabPoint) = 0;
    // Whether a knock-out detaches the fighter from the roster's children.
    virtual bool LeavesRosterWhenKnockedOut() const = 0;

    // The legs' callbacks: a new destination retracts the whip.
    void OnReachedToDestination();
    void OnStartNewDestination();

private:
    Routine _Attack();
    void Attack();
    void StartSpin();
    void Fling();
    void ThowWhip();
    void OnGroundDetected();
    void SetGrab(bool grab);
    void RecolourDead();

    Ref<RagdollBody> body_;
    Ref<Animator> anim_;
    WaitForSeconds attackDelay_;
    Ref<GameObject> grabObject_;
    Ref<GrabObject> grabObjectGrab_;
    Ref<Rigidbody> grabObjectRBody_;
    Ref<ICharacterController> aController_;
    Ref<PlayerController> mainPlayer_;  // the captive, when it is the player
    bool grabReady_ = false;
    bool groundDetected_ = false;
    Event onGroundDetectedEvent_;
    bool isRagdoll_ = false;
    PlayerStateEnum playerState_ = PlayerStateEnum::Normal;
    bool isDead_ = false;
    int lastSpinDegrees_ = 0;
};

}  // namespace lf
