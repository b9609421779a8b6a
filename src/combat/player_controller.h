#pragma once
// The player's character. Joystick releases become whip attacks: with nobody in reach the whip
// lashes at nothing; with a body in reach the player turns to it, the whip catches it, the limp
// captive is pulled to the hold point, and the next release hurls it. The player can itself be
// caught and thrown, and stands up 3 s after it first lands. Walking is CharacterMovement's.
#include "combat/character_controller.h"
#include "combat/whip_line.h"
#include "combat/whip_reach.h"
#include "platform/core/component.h"
#include "platform/core/static_instance.h"

namespace lf {

class Animator;
class GrabObject;
class OpponentDetectorCollider;
class ParticleSystem;
class RagdollBody;
class Rigidbody;

class PlayerController : public Component, public ICharacterController, public IWhipReach {
    LF_COMPONENT(PlayerController, Component)
public:
    // The level's player: the first one created while no live player is registered.
    static inline StaticInstance<PlayerController> Instance;
    // What each IncreaseWhipLength adds to the reach.
    static inline float WhipLengthFactor = 0.5f;
    // Straight up along the player's up, given to a thrown captive's grab point.
    static constexpr float kThrowImpulse = 500.0f;
    // After the first ground contact of a fall the player stands up this much later.
    static constexpr float kUnragdollDelay = 3.0f;
    // Knocked down by a blast and still in the air when due to stand: how soon it looks again.
    static constexpr float kKnockedOutRetry = 0.5f;
    // How long the turn toward a caught body takes.
    static constexpr float kTurnToTargetSeconds = 0.1f;
    // The markers and the wound whip are refreshed on every this many frames.
    static constexpr int kLookEvery = 6;

    // Scene data.
    Ref<Transform> hip;
    Ref<OpponentDetectorCollider> opponentDetectorCollider;
    float whipLength = 7.0f;
    Ref<ParticleSystem> winVFX;
    Ref<GameObject> footSign;
    Ref<ParticleSystem> grabParticle;
    Ref<ParticleSystem> stunnedParticle;
    Ref<Rigidbody> selfGrabObject;
    bool cameraShouldFollowThrowObject = true;
    // line, lineStartPos1, endLine, Point2Pos, roll, whipBody, whipWaist and the whip's state.
    WhipLine whip;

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
    // A blast knocks the player down; it stands up as after a fall (see the .cpp).
    void MakeDead() override;

    // IWhipReach: the detection box reads the reach from here.
    float WhipLength() const override { return whipLength; }

    // The joystick.
    void OnJoystickMouseDown();
    void OnJoystickMouseUp();
    // Animation events, also reached by name.
    void ThowWhip();
    void ThrowWhipAndGrab();
    void OnMidleThrowAnimation();
    void EndThrowAnimatioin();
    // Invoked by name 3 s after the first ground contact of a fall.
    void MakeUnragdoll();

    // The victory animation; the death zone runs the rest of the win.
    void Win();
    // Each opponent out and each gem collected lengthen the whip.
    void IncreaseWhipLength();

    void DrawLine(const Vec3& target) { whip.DrawLine(target); }
    void DrawLocalLine() { whip.DrawLocalLine(WhipLine::StraightLength(whipLength)); }
    void DisappearLine() { whip.DisappearLine(); }

    // For the scene dump, tests and the autoplayer.
    GameObject* GrabTarget() const { return grabObject_.Get(); }
    ICharacterController* Captive() const { return aController_.Get(); }
    bool GrabReady() const { return grabReady_; }
    bool GroundDetected() const { return groundDetected_; }

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    void ThrowApponent();
    void OnGroundDetected();
    void SetAnimBool(const char* name, bool value);
    void SetAnimTrigger(const char* name);
    void PlayWhipSound();

    Ref<RagdollBody> body_;
    Ref<Animator> anim_;
    Ref<GameObject> grabObject_;
    Ref<ICharacterController> aController_;
    Ref<GrabObject> grabObjectGrab_;
    Ref<Rigidbody> grabObjectRBody_;
    bool grabReady_ = false;
    bool groundDetected_ = false;
    bool knockedOut_ = false;  // by a blast, until it stands up
    Event onGroundDetectedEvent_;
    PlayerStateEnum playerState_ = PlayerStateEnum::Normal;
    bool isRagdoll_ = false;
    bool isDead_ = false;
};

}  // namespace lf
