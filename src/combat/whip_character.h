#pragma once
// What the player and the computer-driven fighters share: the limp-able body and its hip, the
// whip on the hand, the detection box of the reach, the particles of a catch, their own grab
// point, the captive they hold, and getting up again once a fall has come to the ground. Each
// keeps its own attack, its own release and its own rules for when to stand up.
#include "combat/character_contract_storage.h"
#include "combat/whip_line.h"
#include "platform/core/component.h"

namespace lf {

class Animator;
class GrabObject;
class OpponentDetectorCollider;
class ParticleSystem;
class RagdollBody;
class Renderer;
class Rigidbody;

class WhipCharacter : public Component, public CharacterContractStorage {
    LF_COMPONENT(WhipCharacter, Component)
public:
    Ref<Transform> hip;
    Ref<OpponentDetectorCollider> opponentDetectorCollider;
    // The whip: line, handle, hold point (`endLine`), Point2Pos, roll, whipBody and whipWaist.
    WhipLine whip;
    Ref<ParticleSystem> grabParticle;
    Ref<ParticleSystem> stunnedParticle;
    Ref<Rigidbody> selfGrabObject;
    // While the whip holds, the holder glows and its captive pulses in the whip's colour, by
    // these shares of the colour: who holds whom reads at a glance.
    float holderGlow = 0.35f;
    float captivePulse = 0.5f;

    // The rest of the contract but MakeDead; the plain storage is CharacterContractStorage's.
    Transform& GetTransform() override { return transform(); }
    Transform* HipTransform() override { return hip.Get(); }
    Transform* EndLine() override { return whip.endLine.Get(); }
    void MakeRagdoll(bool ragdoll) override;
    void ResetPosition() override;
    void PlayGrabParticle() override;
    void StopGrabParticle() override;
    Rigidbody* SelfGrabObject() override { return selfGrabObject.Get(); }

    // For the scene dump, tests and the autoplayer.
    GameObject* GrabTarget() const { return grabObject_.Get(); }
    ICharacterController* Captive() const { return aController_.Get(); }
    bool GrabReady() const { return grabReady_; }
    bool GroundDetected() const { return groundDetected_; }

    // A limp body due to stand up that finds no ground under it looks again `standRetry`
    // later, and after `standLooks` looks stands up if it lies still; a thrown body that never
    // touches "Ground" counts as landed `landingTimeout` after it was let go.
    float standRetry = 0.5f;
    int standLooks = 4;
    float landingTimeout = 5.0f;

    // Draws the whip curve to a world point.
    void DrawLine(const Vec3& target) { whip.DrawLine(target); }

    // A body fallen off the arena that is not out: it pays what the fall costs and comes back
    // into the fight (a boss with lives to spare). False: the fall puts it out.
    [[nodiscard]] virtual bool ComeBackFromFall() { return false; }
    // Lets go of `body` when this whip holds it or is on its way to it, without a throw: the
    // body is taken away (it left the arena and comes back elsewhere), and this fighter is free.
    virtual void LetGoOf(const ICharacterController& body) = 0;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    WhipCharacter() = default;

    // A limp part of the body touched the ground.
    virtual void OnGroundDetected() = 0;
    // The body has just stood up from limp (MakeRagdoll(false)).
    virtual void OnStoodUp() = 0;
    // The first ground contact of a fall: dust and a shake as hard as the body came down.
    void ReportLanding() const;
    // The hold marks of this frame; the per-frame step of each character calls it. A character
    // that owns its body's tint for something else (a wind-up) says so with `ownTintBusy`.
    void MarkHold(double now, bool ownTintBusy);
    Renderer* Skin() const { return skin_.Get(); }

    // A thrown body that is due to stand up looks where it lies: it stands over the ground, or
    // once it has looked standLooks times, every standRetry, and lies still on whatever holds
    // it (a crack, a crate): no place keeps a body limp for good. False: look again later.
    bool MayStandUp();
    // Call every frame: the landing that never comes.
    void WatchLanding(float dt);

    Ref<RagdollBody> body_;
    Ref<Animator> anim_;
    Ref<GameObject> grabObject_;  // the grab point chosen or held
    Ref<GrabObject> grabObjectGrab_;
    Ref<Rigidbody> grabObjectRBody_;
    Ref<ICharacterController> aController_;  // the captive's contract
    bool grabReady_ = false;
    bool groundDetected_ = false;
    int standLooks_ = 0;              // looks at the ground since the body went limp
    float thrownWithoutLanding_ = 0;  // seconds limp in Ragdoll with no ground contact
    Ref<Renderer> skin_;           // this body's renderer, tinted by hold marks and tells
    Ref<Renderer> markedCaptive_;  // the captive's renderer while we mark it
    bool glowing_ = false;         // our own tint is the holder's glow (a holder may tint us too)
};

}  // namespace lf
