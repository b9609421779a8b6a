#include "combat/player_controller.h"

#include <cstdio>
#include <string>

#include "audio/audio_manager.h"
#include "combat/grab_object.h"
#include "combat/hit_feedback.h"
#include "combat/opponent_detector_collider.h"
#include "combat/ragdoll_body.h"
#include "input/joystick.h"
#include "platform/anim/animator.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/tween/tween.h"

namespace lf {

LF_REGISTER_COMPONENT(PlayerController)

void PlayerController::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("whipLength", whipLength);
    r.Field("pullStrength", pullStrength, FieldRange::Above(0));
    r.Field("throwStrength", throwStrength, FieldRange::AtLeast(1));
    r.Field("winVFX", winVFX);
    r.Field("footSign", footSign);
    r.Field("cameraShouldFollowThrowObject", cameraShouldFollowThrowObject);
    r.Field("throwImpulse", throwImpulse);
    r.Field("unragdollDelay", unragdollDelay, FieldRange::AtLeast(0));
    r.Field("turnToTargetSeconds", turnToTargetSeconds, FieldRange::AtLeast(0));
    r.State("knockedOut", knockedOut_);
    r.State("lashing", lashing_);
    r.Method("ThrowWhip", &PlayerController::ThrowWhip);
    r.Method("ThrowWhipAndGrab", &PlayerController::ThrowWhipAndGrab);
    r.Method("OnMiddleThrowAnimation", &PlayerController::OnMiddleThrowAnimation);
    r.Method("EndThrowAnimation", &PlayerController::EndThrowAnimation);
    r.Method("MakeUnragdoll", &PlayerController::MakeUnragdoll);
}

void PlayerController::Awake() {
    if (!Instance) Instance = this;
    // Fills body_ and anim_, so the check below has to come after it.
    Super::Awake();
    if (!body_) Log::Error("PlayerController on \"" + gameObject().name + "\": no RagdollBody on the same object");
}

void PlayerController::Start() {
    if (Joystick* joystick = Joystick::Instance()) {
        joystick->OnMouseUpEvent.Add<&PlayerController::OnJoystickMouseUp>(this);
        joystick->OnMouseDownEvent.Add<&PlayerController::OnJoystickMouseDown>(this);
    }
    SetAnimTrigger("HappyIdle");
}

void PlayerController::Update() {
    const WhipHolder holder{state_, isRagdoll_, grabObject_ ? &grabObject_->transform() : nullptr, grabReady_};
    WatchLanding(Time::DeltaTime());
    MarkHold(Time::Now(), false);
    if (Animator* a = anim_.Get()) a->speed = lashing_ ? pullStrength : 1.0f;
    if (!whip.Step(holder, Time::FrameCount(), kLookEvery, Time::DeltaTime())) return;
    const bool free = state_ == CharacterState::Normal || state_ == CharacterState::Throw;
    if (GameObject* sign = footSign.Get()) sign->SetActive(free);
    if (OpponentDetectorCollider* detector = opponentDetectorCollider.Get())
        if (Transform* marker = detector->killRange.Get()) marker->gameObject().SetActive(free);
}

void PlayerController::OnJoystickMouseDown() {
    if (state_ == CharacterState::Normal) DisappearLine();
}

void PlayerController::OnJoystickMouseUp() {
    grabReady_ = false;
    char line[48];  // no heap for a line said at every release
    std::snprintf(line, sizeof line, "PlayerState: %s", CharacterStateName(state_));
    Log::Detail(line);
    if (state_ == CharacterState::GrabbedOpponent) {
        SetAnimBool("Grab", false);
        ThrowOpponent();
        return;
    }
    if (state_ != CharacterState::Normal) return;
    SetAnimBool("Grab", false);
    OpponentDetectorCollider* detector = opponentDetectorCollider.Get();
    GameObject* target = detector ? detector->GetOpponent() : nullptr;
    grabObject_ = target;
    if (!target) {
        SetAnimTrigger("Throw");
        return;
    }
    const Vec3 at = target->transform().Position();
    Tween::LookAt(transform(), at, turnToTargetSeconds, AxisConstraint::Y);
    if (Transform* end = whip.endLine.Get()) {
        // Straight ahead on the player's forward axis, as far ahead as the target was.
        end->SetPosition(at);
        end->SetLocalPosition(Vec3(0, 0, end->LocalPosition().z));
    }
    state_ = CharacterState::GrabbedOpponent;
    lashing_ = true;
    aController_ = target->GetComponentInParent<ICharacterController>();
    if (ICharacterController* captive = aController_.Get()) captive->SetState(CharacterState::IsGrabbed);
    grabObjectGrab_ = target->GetComponent<GrabObject>();
    if (GrabObject* grab = grabObjectGrab_.Get()) grab->SetIsGrabbed(true);
    SetAnimBool("Grab", true);
    // Still in the pose of the last catch (the whip let go and lashed again before it faded
    // out): play the lash from its start, or the moment the whip lands never comes.
    if (Animator* a = anim_.Get(); a && a->CurrentState() == "Grab" && a->StateTime() > 0) a->Play("Grab");
}

void PlayerController::ThrowWhipAndGrab() {
    // The whip arrives only at a captive still chosen: a throw before the arrival, or a captive
    // removed meanwhile, leaves nothing to catch.
    GameObject* target = grabObject_.Get();
    if (state_ != CharacterState::GrabbedOpponent || !target) return;
    lashing_ = false;
    PlayWhipSound();
    grabObjectRBody_ = target->GetComponent<Rigidbody>();
    if (Rigidbody* rb = grabObjectRBody_.Get()) rb->SetIsKinematic(true);
    ICharacterController* captive = aController_.Get();
    if (captive) captive->MakeRagdoll(true);
    if (GrabObject* grab = grabObjectGrab_.Get()) grab->followingObject = whip.endLine;
    if (GameObject* carried = whip.whipBody.Get()) carried->SetActive(false);
    grabReady_ = true;
    if (captive) captive->PlayGrabParticle();
    if (HitFeedback* feel = HitFeedback::Instance()) feel->Catch(target->transform().Position(), HitWeight::Light);
    OnCaught.Invoke();
}

void PlayerController::ThrowOpponent() {
    if (GameObject* target = grabObject_.Get()) {
        // Thrown before the whip reached it: it goes limp now, so it lands and gets up again
        // like any thrown body instead of standing on as a ragdoll.
        if (ICharacterController* captive = aController_.Get(); captive && lashing_) captive->MakeRagdoll(true);
        LetGoOfCaptive();
        if (Rigidbody* rb = grabObjectRBody_.Get())
            rb->AddForce(ThrowPush(target->transform().Position()), ForceMode::Impulse);
        if (HitFeedback* feel = HitFeedback::Instance()) feel->Throw(target->transform().Position(), HitWeight::Light);
        lastThrown_ = Ref<Transform>(&target->transform());
        OnThrew.Invoke();
    }
    lashing_ = false;
    state_ = CharacterState::Normal;
    DisappearLine();
}

Vec3 PlayerController::ThrowPush(const Vec3& captive) const {
    const Vec3 up = transform().Up() * throwImpulse;
    const float extra = throwImpulse * (throwStrength - 1);
    if (extra <= 0) return up;
    // Away from the player over the ground: where the captive hangs, else straight ahead.
    Vec3 away = captive - transform().Position();
    away.y = 0;
    if (glm::length(away) < 0.1f) away = Vec3(transform().Forward().x, 0, transform().Forward().z);
    const float length = glm::length(away);
    return length > 1e-4f ? up + away * (extra / length) : up;
}

void PlayerController::LetGoOfCaptive() {
    GameObject* target = grabObject_.Get();
    if (!target) return;
    Transform& point = target->transform();
    ICharacterController* captive = aController_.Get();
    if (captive && point.Parent() != &captive->GetTransform()) point.SetParent(&captive->GetTransform(), true);
    grabObjectRBody_ = target->GetComponent<Rigidbody>();
    if (Rigidbody* rb = grabObjectRBody_.Get()) rb->SetIsKinematic(false);
    if (captive) captive->SetState(CharacterState::Ragdoll);
    if (GrabObject* grab = grabObjectGrab_.Get()) {
        grab->followingObject.Reset();
        grab->SetIsGrabbed(false);
    }
    if (captive) captive->StopGrabParticle();
}

void PlayerController::CancelLash() {
    // The whip never reached its target: the target was never touched and is free again.
    lashing_ = false;
    if (ICharacterController* target = aController_.Get(); target && target->State() == CharacterState::IsGrabbed)
        target->SetState(CharacterState::Normal);
    if (GrabObject* grab = grabObjectGrab_.Get()) grab->SetIsGrabbed(false);
}

bool PlayerController::HoldsCaptive() const {
    const GrabObject* grab = grabObjectGrab_.Get();
    return grab && grab->IsGrabbed() && grab->followingObject.Get() == whip.endLine.Get() && whip.endLine.Get();
}

void PlayerController::PutWhipAway() {
    if (lashing_) CancelLash();
    if (HoldsCaptive()) LetGoOfCaptive();
    grabReady_ = false;
    SetAnimBool("Grab", false);
    DisappearLine();
}

void PlayerController::LetGoOf(const ICharacterController& body) {
    if (aController_.Get() != &body || !(lashing_ || HoldsCaptive())) return;
    // The body is gone from the whip's end: nothing to pull in, nothing to throw.
    lashing_ = false;
    grabObject_.Reset();
    grabObjectGrab_.Reset();
    grabObjectRBody_.Reset();
    aController_.Reset();
    grabReady_ = false;
    SetAnimBool("Grab", false);
    DisappearLine();
    if (state_ == CharacterState::GrabbedOpponent) state_ = CharacterState::Normal;
}

void PlayerController::MakeRagdoll(bool ragdoll) {
    // Caught (or blasted) in the middle of a lash: its whip will never arrive.
    if (ragdoll && lashing_) CancelLash();
    Super::MakeRagdoll(ragdoll);
}

void PlayerController::ThrowWhip() {
    PlayWhipSound();
    state_ = CharacterState::Throw;
    DrawLocalLine();
    if (GameObject* carried = whip.whipBody.Get()) carried->SetActive(false);
}

void PlayerController::OnMiddleThrowAnimation() { PlayWhipSound(); }

void PlayerController::EndThrowAnimation() { state_ = CharacterState::Normal; }

void PlayerController::OnGroundDetected() {
    if (groundDetected_ || state_ != CharacterState::Ragdoll || isDead_) return;
    groundDetected_ = true;
    ReportLanding();
    Invoke("MakeUnragdoll", unragdollDelay);
}

void PlayerController::MakeUnragdoll() {
    // As for opponents: not in mid-air after touching the edge on the way out.
    if (!MayStandUp()) {
        if (!isDead_) Invoke("MakeUnragdoll", standRetry);
        return;
    }
    if (knockedOut_) {
        knockedOut_ = false;
        if (isDead_) return;
        // The blast marked the grab point held; standing up frees it for the opponents again.
        if (Rigidbody* rb = selfGrabObject.Get())
            if (GrabObject* point = rb->GetComponent<GrabObject>()) point->SetIsGrabbed(false);
    }
    MakeRagdoll(false);
}

void PlayerController::MakeDead() {
    // A blast leaves the player limp in Throw, from which no recovery from a throw starts: the
    // level could then never end. The player stands up as long after the blast as after a fall.
    if (isDead_ || knockedOut_) return;
    knockedOut_ = true;
    CancelInvoke("MakeUnragdoll");
    Invoke("MakeUnragdoll", unragdollDelay);
}

void PlayerController::OnStoodUp() {
    // Caught while it held a captive, the captive hung on; free now, it lets go of it.
    if (HoldsCaptive()) LetGoOfCaptive();
    state_ = CharacterState::Normal;
}

void PlayerController::Win() {
    // Nothing on the whip and no grab pose through the victory.
    if (state_ == CharacterState::GrabbedOpponent) {
        PutWhipAway();
        state_ = CharacterState::Normal;
    }
    SetAnimTrigger("Victory");
}

void PlayerController::IncreaseWhipLength() { LengthenWhip(WhipLengthFactor); }

void PlayerController::LengthenWhip(float metres) {
    whipLength += metres;
    if (OpponentDetectorCollider* detector = opponentDetectorCollider.Get()) detector->UpdateColliderLength();
}

void PlayerController::SetAnimBool(const char* name, bool value) {
    if (Animator* a = anim_.Get()) a->SetBool(name, value);
}

void PlayerController::SetAnimTrigger(const char* name) {
    if (Animator* a = anim_.Get()) a->SetTrigger(name);
}

void PlayerController::PlayWhipSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayThrowWhip();
}

}  // namespace lf
