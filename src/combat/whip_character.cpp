/*
 * Carries the part of a fight that whip users share: going limp, noticing the landing, deciding
 * when standing up is allowed, and tinting holder and captive during a hold. MakeRagdoll(true)
 * starts a fall and clears its counters; the landing then arrives through the ground event or
 * through WatchLanding's timeout, and both end in the derived class's OnGroundDetected. MayStandUp
 * answers whether the body can rise, and MakeRagdoll(false) raises it and calls OnStoodUp.
 * MarkHold works from the hold state of the current frame and removes its own tints once the hold
 * is over.
 */
#include "combat/whip_character.h"

#include <cmath>

#include "combat/grab_object.h"
#include "combat/hit_feedback.h"
#include "combat/opponent_detector_collider.h"
#include "combat/ragdoll_body.h"
#include "platform/anim/animator.h"
#include "platform/core/field_traits.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/line_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/renderer.h"

namespace lf {

LF_REGISTER_ABSTRACT(WhipCharacter)

void WhipCharacter::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("hip", hip);
    r.Field("opponentDetectorCollider", opponentDetectorCollider);
    whip.ReflectFields(r);
    r.Field("grabParticle", grabParticle);
    r.Field("stunnedParticle", stunnedParticle);
    r.Field("selfGrabObject", selfGrabObject);
    r.Field("standRetry", standRetry, FieldRange::Above(0));
    r.Field("standLooks", standLooks, FieldRange::AtLeast(0));
    r.Field("landingTimeout", landingTimeout, FieldRange::Above(0));
    r.Field("holderGlow", holderGlow, FieldRange::Fraction());
    r.Field("captivePulse", captivePulse, FieldRange::Fraction());
    r.State("CharacterState", state_);
    r.State("IsRagdoll", isRagdoll_);
    r.State("IsDead", isDead_);
    r.State("grabObject", grabObject_);
    r.State("grabObjectGrab", grabObjectGrab_);
    r.State("grabObjectRBody", grabObjectRBody_);
    r.State("grabReady", grabReady_);
    r.State("groundDetected", groundDetected_);
}

void WhipCharacter::Awake() {
    body_ = GetComponent<RagdollBody>();
    anim_ = GetComponent<Animator>();
    skin_ = GetComponent<Renderer>();
}

// The subscription lasts only while the component is enabled, so OnDisable has to remove exactly
// what is added here.
void WhipCharacter::OnEnable() { onGroundDetectedEvent_.Add<&WhipCharacter::OnGroundDetected>(this); }

void WhipCharacter::OnDisable() { onGroundDetectedEvent_.Remove<&WhipCharacter::OnGroundDetected>(this); }

void WhipCharacter::MakeRagdoll(bool ragdoll) {
    // This comes before SetLimp because the root is placed from where the hip lies, and
    // SetLimp(false) then poses the bones from that root.
    if (!ragdoll) ResetPosition();
    // The mover's capsule, the animation controller and the limb bodies switch together: off,
    // off and dynamic while limp; the controller rebound and updated by zero time on standing.
    if (RagdollBody* b = body_.Get()) b->SetLimp(ragdoll);
    isRagdoll_ = ragdoll;
    if (ragdoll) {
        whip.DisappearLine();
        // If this stayed true from an earlier fall, WatchLanding would never time the new one.
        groundDetected_ = false;
        standLooks_ = 0;
        thrownWithoutLanding_ = 0;
    } else {
        // Standing up again: whatever held us and marked us has let go.
        if (Renderer* r = skin_.Get()) r->tint.a = 0;
        // Called last, so the derived class finds the body already posed and isRagdoll_ already
        // false.
        OnStoodUp();
    }
}

bool WhipCharacter::MayStandUp() {
    const RagdollBody* b = body_.Get();
    if (!b) return true;
    // The look is counted before the test. With standLooks at 4, looks one to four need ground
    // below, and the fifth also accepts a body lying still.
    ++standLooks_;
    return b->GroundBelow() || (standLooks_ > standLooks && b->AtRest());
}

void WhipCharacter::WatchLanding(float dt) {
    // A captive held by a whip is limp but not in the Ragdoll state, so its time starts from zero
    // when it is let go.
    if (!isRagdoll_ || groundDetected_ || isDead_ || state_ != CharacterState::Ragdoll) {
        thrownWithoutLanding_ = 0;
        return;
    }
    thrownWithoutLanding_ += dt;
    // The timer is not cleared here, so the override must set groundDetected_ or leave the Ragdoll
    // state, or it is called again on the next frame.
    if (thrownWithoutLanding_ >= landingTimeout) OnGroundDetected();
}

void WhipCharacter::ResetPosition() {
    // A dead body keeps its root where it is, even when MakeRagdoll(false) is called.
    if (isDead_) return;
    if (RagdollBody* b = body_.Get()) b->ResetPosition();
}

void WhipCharacter::PlayGrabParticle() {
    if (ParticleSystem* p = grabParticle.Get()) p->Play();
    if (ParticleSystem* p = stunnedParticle.Get()) p->Play();
}

void WhipCharacter::StopGrabParticle() {
    if (ParticleSystem* p = stunnedParticle.Get()) p->Stop();
}

void WhipCharacter::MarkHold(double now, bool ownTintBusy) {
    ICharacterController* captive = aController_.Get();
    const bool holding = state_ == CharacterState::GrabbedOpponent && grabReady_ && captive;
    if (!holding) {
        // The renderer was remembered so that its tint can be cleared even after aController_ has
        // been emptied.
        if (Renderer* r = markedCaptive_.Get()) r->tint.a = 0;
        markedCaptive_.Reset();
        // Only a glow set by this character is cleared; without the check, a tint put on it by its
        // own holder would be wiped every frame.
        if (glowing_ && !ownTintBusy)
            if (Renderer* r = skin_.Get()) r->tint.a = 0;
        glowing_ = false;
        return;
    }
    const LineRenderer* l = whip.line.Get();
    const Color c = l ? l->color : Color{1, 1, 1, 1};
    if (Renderer* r = skin_.Get(); r && !ownTintBusy) {
        r->tint = {c.r, c.g, c.b, holderGlow};
        glowing_ = true;
    }
    if (!markedCaptive_) markedCaptive_ = captive->GetTransform().gameObject().GetComponentInChildren<Renderer>();
    if (Renderer* r = markedCaptive_.Get()) {
        // The wave runs from 0 to 1 about twice a second (2π / 12 is roughly 0.52 s). The alpha
        // therefore swings between half of captivePulse and all of it: 0.25 to 0.5 at the default.
        const float wave = 0.5f + 0.5f * static_cast<float>(std::sin(now * 12.0));
        r->tint = {c.r, c.g, c.b, captivePulse * (0.5f + 0.5f * wave)};
    }
}

void WhipCharacter::ReportLanding() const {
    HitFeedback* feel = HitFeedback::Instance();
    const Transform* h = hip.Get();
    if (!feel || !h) return;
    // The speed is read at the moment of the call, so report the landing at the contact itself,
    // before the body slows down; without a rigidbody it is 0.
    const Rigidbody* rb = h->gameObject().GetComponent<Rigidbody>();
    feel->Landing(h->Position(), rb ? glm::length(rb->Velocity()) : 0.0f);
}

}  // namespace lf
