#include "opponents/computer_fighter.h"

#include <cmath>

#include "combat/grab_object.h"
#include "combat/hit_feedback.h"
#include "combat/opponent_detector_collider.h"
#include "combat/player_controller.h"
#include "combat/ragdoll_body.h"
#include "flow/death_zone.h"
#include "flow/game_manager.h"
#include "opponents/opening_truce.h"
#include "platform/anim/animator.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/off_screen_target.h"

namespace lf {

LF_REGISTER_ABSTRACT(ComputerFighter)

void ComputerFighter::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("meshes", meshes);
    r.Field("deadMaterial", deadMaterial);
    r.Field("canvas", canvas);
    r.Field("reachColor", reachColor);
    r.Field("windUpColor", windUpColor);
    r.Field("windUpFlash", windUpFlash);
    r.Field("attackInterval", attackInterval, FieldRange::Above(0));
    r.Field("spinDelay", spinDelay, FieldRange::AtLeast(0));
    r.Field("flingImpulse", flingImpulse);
    r.Field("missRecovery", missRecovery, FieldRange::AtLeast(0));
    r.Field("unragdollDelay", unragdollDelay, FieldRange::AtLeast(0));
    r.Field("normalAfterStanding", normalAfterStanding, FieldRange::AtLeast(0));
    r.State("mainPlayer", mainPlayer_);
    r.State("knockedOut", knockedOut_);
    r.Method("ThrowWhipAndGrab", &ComputerFighter::ThrowWhipAndGrab);
    r.Method("EndThrowAnimation", &ComputerFighter::EndThrowAnimation);
    r.Method("GoToNormalState", &ComputerFighter::GoToNormalState);
    r.Method("MakeUnragdoll", &ComputerFighter::MakeUnragdoll);
    r.Method("MakeNormal", &ComputerFighter::MakeNormal);
}

void ComputerFighter::Start() {
    if (const OpponentDetectorCollider* detector = opponentDetectorCollider.Get())
        if (const Transform* marker = detector->killRange.Get())
            reachMarker_ = marker->gameObject().GetComponent<SpriteRenderer>();
    if (Animator* a = anim_.Get()) a->SetTrigger("HappyIdle");
    attackDelay_.seconds = attackInterval;
    KeepOwnColours();  // room for them, so that keeping them at a knock-out allocates nothing
    StartCoroutine(AttackRoutine());
}

Routine ComputerFighter::AttackRoutine() {
    co_await attackDelay_;
    for (;;) {
        Attack();
        attackDelay_.seconds = attackInterval;  // a level that quickens the rhythm after the start
        co_await attackDelay_;
    }
}

void ComputerFighter::Attack() {
    const GameManager* game = GameManager::Instance();
    if (!game || !game->GameStarted() || state_ != CharacterState::Normal || isRagdoll_) return;
    if (const OpeningTruce* truce = OpeningTruce::Instance(); truce && !truce->AttacksAllowed()) return;
    OpponentDetectorCollider* detector = opponentDetectorCollider.Get();
    GameObject* target = detector ? detector->GetOpponent() : nullptr;
    grabObject_ = target;
    if (!target) return;
    const GrabObject* point = target->GetComponent<GrabObject>();
    const ICharacterController* owner = target->GetComponentInParent<ICharacterController>();
    if (!point || point->IsGrabbed()) return;
    if (owner && owner->State() == CharacterState::GrabbedOpponent) return;
    HeadFor(target->transform().Position());
    state_ = CharacterState::GrabbedOpponent;
    SetGrab(true);
}

void ComputerFighter::ThrowWhipAndGrab() {
    GameObject* target = grabObject_.Get();
    const OpponentDetectorCollider* detector = opponentDetectorCollider.Get();
    if (!target || !detector || !detector->IsOpponentStillInRange(target)) {
        ThrowWhip();
        SetGrab(false);
        whip.DisappearLine();
        Invoke("GoToNormalState", missRecovery);
        return;
    }
    GrabObject* point = target->GetComponent<GrabObject>();
    point->SetIsGrabbed(true);
    grabObjectGrab_ = point;
    ICharacterController* captive = target->GetComponentInParent<ICharacterController>();
    aController_ = captive;
    captive->SetState(CharacterState::IsGrabbed);
    Rigidbody* rb = target->GetComponent<Rigidbody>();
    grabObjectRBody_ = rb;
    if (rb) rb->SetIsKinematic(true);
    mainPlayer_ = dynamic_cast<PlayerController*>(captive);
    captive->MakeRagdoll(true);
    if (Transform* hold = whip.endLine.Get()) {
        // The hold point straight ahead, at the captive's distance.
        hold->SetPosition(target->transform().Position());
        hold->SetLocalPosition(Vec3(0, 0, hold->LocalPosition().z));
        point->followingObject = hold;
    }
    if (GameObject* carried = whip.whipBody.Get()) carried->SetActive(false);
    captive->PlayGrabParticle();
    if (HitFeedback* feel = HitFeedback::Instance())
        feel->Catch(target->transform().Position(), mainPlayer_ ? HitWeight::Heavy : HitWeight::Minor);
    grabReady_ = true;
    StartSpin();
}

int ComputerFighter::DrawSpinDegrees() { return Random::Range(360, 720); }

void ComputerFighter::StartSpin() {
    const int degrees = DrawSpinDegrees();
    lastSpinDegrees_ = degrees;
    const float seconds = SpinDuration(degrees);
    // The tween dies with our transform, so the fling never runs for a destroyed fighter.
    Tween::Rotate(transform(), Vec3(0, static_cast<float>(degrees), 0), seconds, RotateMode::LocalAxisAdd)
        .SetEase(Ease::Linear)
        .SetDelay(spinDelay)
        .OnComplete([this] { Fling(); });
}

void ComputerFighter::Fling() {
    SetGrab(false);
    if (Rigidbody* rb = grabObjectRBody_.Get()) {
        // A kinematic body takes no impulse: let it go first so the 500 reach it.
        rb->SetIsKinematic(false);
        rb->AddForce(transform().Up() * flingImpulse, ForceMode::Impulse);
    }
    if (HitFeedback* feel = HitFeedback::Instance())
        if (const GrabObject* point = grabObjectGrab_.Get())
            feel->Throw(point->transform().Position(), mainPlayer_ ? HitWeight::Heavy : HitWeight::Minor);
    // A camera follows the player through the air, and only the player.
    if (mainPlayer_.Get())
        if (GrabObject* point = grabObjectGrab_.Get()) FollowFlungPlayer(point->transform());
    GoToNormalState();
    if (GrabObject* point = grabObjectGrab_.Get()) point->followingObject.Reset();
    grabReady_ = false;
}

void ComputerFighter::GoToNormalState() {
    ReturnToNormal();
    whip.DisappearLine();
    if (ICharacterController* captive = aController_.Get(); captive && captive->State() == CharacterState::IsGrabbed) {
        captive->SetState(CharacterState::Ragdoll);
        captive->StopGrabParticle();
        aController_.Reset();
    }
    // Kept after release: every later return to Normal lets this grab point go again.
    if (GrabObject* point = grabObjectGrab_.Get()) {
        point->SetIsGrabbed(false);
        if (Rigidbody* rb = grabObjectRBody_.Get()) rb->SetIsKinematic(false);
    }
}

void ComputerFighter::LetGoOf(const ICharacterController& body) {
    if (grabReady_ && aController_.Get() == &body) DropCaptive();
}

void ComputerFighter::DropCaptive() {
    if (!grabReady_) return;
    Tween::Kill(transform());  // the spin: no fling comes
    SetGrab(false);
    grabReady_ = false;
    GoToNormalState();
    if (GrabObject* point = grabObjectGrab_.Get()) point->followingObject.Reset();
    // Let go for good: a later return to Normal must not touch that grab point again.
    grabObjectGrab_.Reset();
    grabObjectRBody_.Reset();
    aController_.Reset();
}

void ComputerFighter::EndThrowAnimation() { ReturnToNormal(); }

void ComputerFighter::ReturnToNormal() {
    // Only from the states of its own attack, and only on its feet: a fighter caught or thrown
    // meanwhile (its spin and its delayed calls run on) is the holder's until it stands up.
    const bool ownState = state_ == CharacterState::GrabbedOpponent || state_ == CharacterState::Throw;
    if (ownState && !isRagdoll_) state_ = CharacterState::Normal;
}

void ComputerFighter::MakeRagdoll(bool ragdoll) {
    // Caught or blasted before its whip landed, that lash is over: left on, the grab clip would
    // play it out as the body stands up, a lash with no wind-up shown.
    if (ragdoll) SetGrab(false);
    Super::MakeRagdoll(ragdoll);
}

void ComputerFighter::OnStoodUp() {
    if (knockedOut_) ComeTo();
    Invoke("MakeNormal", normalAfterStanding);
}

void ComputerFighter::OnGroundDetected() {
    if (groundDetected_ || state_ != CharacterState::Ragdoll) return;
    groundDetected_ = true;
    ReportLanding();
    Invoke("MakeUnragdoll", unragdollDelay);
}

void ComputerFighter::MakeUnragdoll() {
    if (state_ != CharacterState::Ragdoll || isDead_ || !isRagdoll_) return;
    // Touched the edge on the way out and still falling: no standing up in mid-air.
    if (!MayStandUp()) {
        Invoke("MakeUnragdoll", standRetry);
        return;
    }
    MakeRagdoll(false);
}

void ComputerFighter::MakeNormal() {
    // Caught or thrown again within the second after standing up: still the holder's.
    if (state_ == CharacterState::Ragdoll && !isRagdoll_) state_ = CharacterState::Normal;
}

void ComputerFighter::MakeDead() {
    if (GameObject* c = canvas.Get()) c->SetActive(false);
    if (auto* marker = GetComponent<OffScreenTarget>()) marker->SetEnabled(false);
    if (!knockedOut_) {
        knockedOut_ = true;
        KeepOwnColours();
    }
    RecolourDead();
    // Off the roster's children: the head count and the win test no longer wait for it, and
    // when it was the last one fighting the fight is decided.
    if (LeavesRosterWhenKnockedOut() && transform().Parent()) {
        roster_ = transform().Parent();
        transform().SetParent(nullptr, true);
        DeathZone::OpponentLeftTheFight();
    }
}

void ComputerFighter::ComeTo() {
    // Thrown after the blast, it has landed and stood up: back in the fight as it was.
    knockedOut_ = false;
    if (GameObject* c = canvas.Get()) c->SetActive(true);
    if (auto* marker = GetComponent<OffScreenTarget>()) marker->SetEnabled(true);
    for (size_t i = 0; i < meshes.size() && i < ownColours_.size(); ++i)
        if (Renderer* mesh = meshes[i].Get()) mesh->materials = ownColours_[i];
    if (Transform* roster = roster_.Get(); roster && !transform().Parent()) {
        transform().SetParent(roster, true);
        if (GameManager* game = GameManager::Instance()) game->OnOpponentOut.Invoke();
    }
}

void ComputerFighter::KeepOwnColours() {
    // Copied into the storage kept since the start: a knock-out in play allocates nothing.
    ownColours_.resize(meshes.size());
    for (size_t i = 0; i < meshes.size(); ++i) {
        if (const Renderer* mesh = meshes[i].Get())
            ownColours_[i] = mesh->materials;
        else
            ownColours_[i].clear();
    }
}

void ComputerFighter::OnReachedToDestination() {}
void ComputerFighter::OnStartNewDestination() { whip.DisappearLine(); }

void ComputerFighter::SetGrab(bool grab) {
    if (Animator* a = anim_.Get()) a->SetBool("Grab", grab);
}

void ComputerFighter::ThrowWhip() {
    state_ = CharacterState::Throw;
    whip.DrawLocalLine(StraightWhipLength());
    if (GameObject* carried = whip.whipBody.Get()) carried->SetActive(false);
}

void ComputerFighter::Update() {
    // The wound whip's look on even frames; the curve while holding; a running retract.
    const GameObject* target = grabObject_.Get();
    const WhipHolder holder{state_, isRagdoll_, target ? &target->transform() : nullptr, grabReady_};
    whip.Step(holder, Time::FrameCount(), kWhipLookEvery, Time::DeltaTime());
    WatchLanding(Time::DeltaTime());
    const double now = Time::Now();
    ShowDanger(now);
    MarkHold(now, flashing_);
}

void ComputerFighter::ShowDanger(double now) {
    const bool windingUp = state_ == CharacterState::GrabbedOpponent && !grabReady_ && !isRagdoll_;
    const bool free = !isDead_ && !knockedOut_ && !isRagdoll_ && (state_ == CharacterState::Normal || windingUp);
    const float pulse = 0.5f + 0.5f * static_cast<float>(std::sin(now * 25.0));
    if (SpriteRenderer* lane = reachMarker_.Get()) {
        lane->gameObject().SetActive(free);
        lane->color = windingUp
                          ? Color{windUpColor.r, windUpColor.g, windUpColor.b, windUpColor.a * (0.6f + 0.4f * pulse)}
                          : reachColor;
    }
    Renderer* body = skin_.Get();
    if (windingUp && !isDead_ && !knockedOut_) {
        if (body) body->tint = {windUpFlash.r, windUpFlash.g, windUpFlash.b, windUpFlash.a * pulse};
        flashing_ = true;
    } else if (flashing_) {
        if (body) body->tint.a = 0;
        flashing_ = false;
    }
}

void ComputerFighter::RecolourDead() {
    for (const Ref<Renderer>& ref : meshes)
        if (Renderer* mesh = ref.Get()) mesh->SetAllMaterials(deadMaterial);
}

}  // namespace lf
