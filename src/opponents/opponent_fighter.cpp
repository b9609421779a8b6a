/*
 * Runs a fighter's attacks from choosing a target to flinging it, and its recovery after being
 * thrown. A coroutine calls Attack at a fixed interval; Attack stores the target and starts the
 * grab, ThrowWhipAndGrab catches it or misses, and a spin tween ends in Fling. These steps run in
 * different frames, so the target, its body, its grab point and its controller are kept in fields
 * between them. The fighter's state is the gate: an attack starts only from Normal, and both a
 * miss and a fling return there through GoToNormalState.
 */
#include "opponents/opponent_fighter.h"

#include "combat/grab_object.h"
#include "combat/opponent_detector_collider.h"
#include "combat/player_controller.h"
#include "combat/ragdoll_body.h"
#include "flow/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/off_screen_target.h"

namespace lf {

LF_REGISTER_ABSTRACT(OpponentFighter)

void OpponentFighter::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("meshes", meshes);
    r.Field("deadMaterial", deadMaterial);
    r.Field("canvas", canvas);
    r.State("mainPlayer", mainPlayer_);
    // Invoke is given GoToNormalState, MakeUnragdoll and MakeNormal as strings further down, so
    // those names must change in both places.
    r.Method("ThrowWhipAndGrab", &OpponentFighter::ThrowWhipAndGrab);
    r.Method("EndThrowAnimatioin", &OpponentFighter::EndThrowAnimatioin);
    r.Method("GoToNormalState", &OpponentFighter::GoToNormalState);
    r.Method("MakeUnragdoll", &OpponentFighter::MakeUnragdoll);
    r.Method("MakeNormal", &OpponentFighter::MakeNormal);
}

void OpponentFighter::Start() {
    if (Animator* a = anim_.Get()) a->SetTrigger("HappyIdle");
    StartCoroutine(_Attack());
}

Routine OpponentFighter::_Attack() {
    co_await attackDelay_;
    for (;;) {
        Attack();
        co_await attackDelay_;
    }
}

void OpponentFighter::Attack() {
    const GameManager* game = GameManager::Instance();
    // The Normal test also protects grabObject_: while a grab or a miss is under way, no later
    // round can replace the target.
    if (!game || !game->GameStarted() || playerState_ != PlayerStateEnum::Normal) return;
    OpponentDetectorCollider* detector = opponentDetectorCollider.Get();
    GameObject* target = detector ? detector->GetOpponent() : nullptr;
    grabObject_ = target;
    if (!target) return;
    const GrabObject* point = target->GetComponent<GrabObject>();
    const ICharacterController* owner = target->GetComponentInParent<ICharacterController>();
    if (!point || point->IsGrabbed()) return;
    // A character busy with its own grab is not caught, so two fighters cannot seize each other in
    // the same moment.
    if (owner && owner->PlayerState() == PlayerStateEnum::GrabbedApponent) return;
    HeadFor(target->transform().Position());
    // Leaving Normal here stops the next attack rounds from choosing again before the whip
    // strikes.
    playerState_ = PlayerStateEnum::GrabbedApponent;
    SetGrab(true);
}

void OpponentFighter::ThrowWhipAndGrab() {
    GameObject* target = grabObject_.Get();
    const OpponentDetectorCollider* detector = opponentDetectorCollider.Get();
    // Time passes between Attack and the strike, so the target may have been destroyed or have
    // moved out of reach; either counts as a miss.
    if (!target || !detector || !detector->IsOpponentStillInRange(target)) {
        ThowWhip();
        SetGrab(false);
        whip.DisappearLine();
        Invoke("GoToNormalState", kMissRecovery);
        return;
    }
    GrabObject* point = target->GetComponent<GrabObject>();
    point->SetIsGrabbed(true);
    grabObjectGrab_ = point;
    ICharacterController* captive = target->GetComponentInParent<ICharacterController>();
    aController_ = captive;
    captive->SetPlayerState(PlayerStateEnum::IsGrabbed);
    Rigidbody* rb = target->GetComponent<Rigidbody>();
    grabObjectRBody_ = rb;
    if (rb) rb->SetIsKinematic(true);
    // The cast gives null for anything but the player, which also clears the player left from an
    // earlier catch; Fling reads it to decide about the camera.
    mainPlayer_ = dynamic_cast<PlayerController*>(captive);
    captive->MakeRagdoll(true);
    if (Transform* hold = whip.endLine.Get()) {
        // The hold point straight ahead, at the captive's distance.
        hold->SetPosition(target->transform().Position());
        // Setting the world position first makes local z the captive's depth: a captive at (1,
        // 0.5, 4) in the hold point's parent space puts the hold point at (0, 0, 4).
        hold->SetLocalPosition(Vec3(0, 0, hold->LocalPosition().z));
        point->followingObject = hold;
    }
    if (GameObject* carried = whip.whipBody.Get()) carried->SetActive(false);
    captive->PlayGrabParticle();
    grabReady_ = true;
    StartSpin();
}

// The upper bound is exclusive for whole numbers, so the result is 360 to 719: at least one full
// turn, never quite two.
int OpponentFighter::DrawSpinDegrees() { return Random::Range(360, 720); }

void OpponentFighter::StartSpin() {
    const int degrees = DrawSpinDegrees();
    lastSpinDegrees_ = degrees;
    // The duration may ignore the angle: a boss takes 1.2 s either way, so 360 degrees turn at 300
    // per second and 719 at about 599.
    const float seconds = SpinDuration(degrees);
    // The tween dies with our transform, so the fling never runs for a destroyed fighter.
    Tween::Rotate(transform(), Vec3(0, static_cast<float>(degrees), 0), seconds, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetDelay(kSpinDelay)
        .OnComplete([this] { Fling(); });
}

void OpponentFighter::Fling() {
    SetGrab(false);
    if (Rigidbody* rb = grabObjectRBody_.Get()) {
        // A kinematic body takes no impulse: let it go first so the 500 reach it.
        rb->SetIsKinematic(false);
        rb->AddForce(transform().Up() * kFlingImpulse, ForceMode::Impulse);
    }
    // A camera follows the player through the air, and only the player.
    if (mainPlayer_.Get())
        if (GrabObject* point = grabObjectGrab_.Get()) FollowFlungPlayer(point->transform());
    // Runs after the camera hand-over and the impulse; it marks the captive as Ragdoll and frees
    // the grab point for other whips.
    GoToNormalState();
    // Ends the link to the hold point made at the catch, so the flung body is no longer tied to
    // the whip.
    if (GrabObject* point = grabObjectGrab_.Get()) point->followingObject.Reset();
    grabReady_ = false;
}

void OpponentFighter::GoToNormalState() {
    playerState_ = PlayerStateEnum::Normal;
    whip.DisappearLine();
    // Only a captive still in IsGrabbed is released: one that a blast has meanwhile put in Throw
    // keeps that state.
    if (ICharacterController* captive = aController_.Get(); captive && captive->PlayerState() == PlayerStateEnum::IsGrabbed) {
        captive->SetPlayerState(PlayerStateEnum::Ragdoll);
        captive->StopGrabParticle();
        aController_.Reset();
    }
    // Kept after release: every later return to Normal lets this grab point go again.
    if (GrabObject* point = grabObjectGrab_.Get()) {
        point->SetIsGrabbed(false);
        if (Rigidbody* rb = grabObjectRBody_.Get()) rb->SetIsKinematic(false);
    }
}

// Restores the state alone; the whip and any captive are left to GoToNormalState.
void OpponentFighter::EndThrowAnimatioin() { playerState_ = PlayerStateEnum::Normal; }

void OpponentFighter::OnStoodUp() { Invoke("MakeNormal", kNormalAfterStanding); }

void OpponentFighter::OnGroundDetected() {
    // A limp body can touch the ground many times in one fall; the flag lets only the first touch
    // schedule standing up.
    if (groundDetected_ || playerState_ != PlayerStateEnum::Ragdoll) return;
    groundDetected_ = true;
    Invoke("MakeUnragdoll", kUnragdollDelay);
}

void OpponentFighter::MakeUnragdoll() {
    // Tested again because the fighter may have been caught or knocked out during the delay.
    if (playerState_ != PlayerStateEnum::Ragdoll || isDead_) return;
    // Touched the edge on the way out and is still falling: no standing up in mid-air, and
    // a landing later counts again.
    if (RagdollBody* b = body_.Get(); b && !b->GroundBelow()) {
        groundDetected_ = false;
        return;
    }
    MakeRagdoll(false);
}

void OpponentFighter::MakeNormal() { playerState_ = PlayerStateEnum::Normal; }

// Takes away the signs of a live opponent. A boss skips the last step and stays under the roster.
void OpponentFighter::MakeDead() {
    if (GameObject* c = canvas.Get()) c->SetActive(false);
    if (auto* marker = GetComponent<OffScreenTarget>()) marker->SetEnabled(false);
    RecolourDead();
    // Off the roster's children: the head count and the win test no longer wait for it.
    if (LeavesRosterWhenKnockedOut()) transform().SetParent(nullptr, true);
}

void OpponentFighter::OnReachedToDestination() {}
void OpponentFighter::OnStartNewDestination() { whip.DisappearLine(); }

void OpponentFighter::SetGrab(bool grab) {
    if (Animator* a = anim_.Get()) a->SetBool("Grab", grab);
}

void OpponentFighter::ThowWhip() {
    // Throw keeps Attack from starting until the delayed GoToNormalState ends the miss.
    playerState_ = PlayerStateEnum::Throw;
    whip.DrawLocalLine(StraightWhipLength());
    if (GameObject* carried = whip.whipBody.Get()) carried->SetActive(false);
}

void OpponentFighter::Update() {
    // The wound whip's look on even frames; the curve while holding; a running retract.
    const GameObject* target = grabObject_.Get();
    // The holder is rebuilt each frame from current state; grabReady_ is set at the catch and
    // cleared at the end of Fling, and a destroyed target is passed as null.
    const WhipHolder holder{playerState_, isRagdoll_, target ? &target->transform() : nullptr, grabReady_};
    whip.Step(holder, Time::FrameCount(), kWhipLookEvery, Time::DeltaTime());
}

void OpponentFighter::RecolourDead() {
    for (const Ref<Renderer>& ref : meshes)
        if (Renderer* mesh = ref.Get()) mesh->SetAllMaterials(deadMaterial);
}

}  // namespace lf
