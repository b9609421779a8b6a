#pragma once
// One computer-driven opponent. It fights with the same whip as the player, on a fixed rhythm:
// once a second it asks its detection box for a grab point in reach and lashes at it; when the
// lash lands it makes that body its captive, pulls it to its hold point, spins on the spot with
// the captive swinging around it, and flings it. Its walking is the AgentMoveContoller's. Like
// every character it can itself be caught, ragdolled and knocked out through the contract.
#include <vector>

#include "combat/character_controller.h"
#include "combat/whip_line.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/render/material.h"

namespace lf {

class AgentMoveContoller;
class Animator;
class GrabObject;
class OpponentDetectorCollider;
class ParticleSystem;
class PlayerController;
class RagdollBody;
class Renderer;
class Rigidbody;

class ApponentController : public Component, public ICharacterController {
    LF_COMPONENT(ApponentController, Component)
public:
    // The period of the attack routine, seconds.
    static constexpr float AttackInterval = 1.0f;
    // The spin starts this long after the strike and turns 360..719 degrees at this many seconds a turn.
    static constexpr float kSpinDelay = 1.0f;
    static constexpr float kSecondsPerTurn = 0.7f;
    // The fling's impulse along the opponent's up.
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
    float whipLength = 9.0f;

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
    float StraightWhipLength() const { return WhipLine::StraightLength(whipLength); }
    bool GrabReady() const { return grabReady_; }
    GameObject* GrabTarget() const { return grabObject_.Get(); }
    ICharacterController* Captive() const { return aController_.Get(); }
    PlayerController* CaughtPlayer() const { return mainPlayer_.Get(); }
    bool GroundDetected() const { return groundDetected_; }
    // The spin: a whole number of degrees drawn from 360 to 719, turned at 0.7 s a turn.
    static int DrawSpinDegrees();
    static float SpinSeconds(int degrees) { return static_cast<float>(degrees) / 360.0f * kSecondsPerTurn; }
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

private:
    Routine _Attack();
    void Attack();
    void StartSpin();
    void Fling();
    void ThowWhip();
    void OnGroundDetected();
    void OnReachedToDestination();
    void OnStartNewDestination();
    void SetGrab(bool grab);
    void RecolourDead();

    Ref<RagdollBody> body_;
    Ref<Animator> anim_;
    Ref<AgentMoveContoller> agentMoveController_;
    WaitForSeconds attackDelay_{AttackInterval};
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
