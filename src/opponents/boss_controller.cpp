#include "opponents/boss_controller.h"

#include <algorithm>

#include "camera/opening_shot_camera.h"
#include "combat/grab_object.h"
#include "flow/death_zone.h"
#include "opponents/boss_move_controller.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"

namespace lf {

LF_REGISTER_COMPONENT(BossController)

void BossController::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("whipLength", whipLength, FieldRange::AtLeast(0));
    r.Field("spinSeconds", spinSeconds, FieldRange::AtLeast(0));
    r.Field("bossName", bossName);
    r.Field("lives", lives, FieldRange::AtLeast(0));
    r.Field("lifePips", lifePips);
    r.Field("pipHeight", pipHeight);
    r.Field("pipSpacing", pipSpacing, FieldRange::AtLeast(0));
    r.Field("pipColor", pipColor);
    r.Field("spentPipColor", spentPipColor);
    r.State("livesLeft", livesLeft_);
}

void BossController::Awake() {
    Super::Awake();
    agentMoveController_ = GetComponent<BossMoveController>();
    // The mover's notice retracts the whip.
    if (BossMoveController* mover = agentMoveController_.Get())
        mover->OnStartNewDestinationEvent.Add<&BossController::OnStartNewDestination>(this);
}

void BossController::Start() {
    Super::Start();
    livesLeft_ = lives;
    ShowLives();
    KeepPipsOverHead();
}

void BossController::Update() {
    Super::Update();
    KeepPipsOverHead();
}

void BossController::HeadFor(const Vec3& point) {
    if (BossMoveController* mover = agentMoveController_.Get()) mover->SetDestination(point);
}

void BossController::FollowFlungPlayer(Transform& grabPoint) {
    if (OpeningShotCamera* camera = OpeningShotCamera::Instance()) camera->ChangeFollowingObject(&grabPoint);
}

void BossController::MakeDead() {
    if (lives == 0 || Defeated()) {
        Super::MakeDead();
        return;
    }
    // Flung limp like a thrown body: its landing costs the life and it gets up, and meanwhile
    // any whip may catch it (the blast marked its grab point held, and no holder would free it).
    state_ = CharacterState::Ragdoll;
    if (Rigidbody* rb = selfGrabObject.Get())
        if (GrabObject* point = rb->GetComponent<GrabObject>()) point->SetIsGrabbed(false);
}

void BossController::OnGroundDetected() {
    const bool landing = lives > 0 && !isDead_ && !groundDetected_ && state_ == CharacterState::Ragdoll;
    Super::OnGroundDetected();
    if (landing) LoseLife();
}

void BossController::LoseLife() {
    livesLeft_ = std::max(0, livesLeft_ - 1);
    ShowLives();
    // The pip just spent pops, so the loss reads even mid-fight.
    if (Transform* row = lifePips.Get(); row && livesLeft_ < row->ChildCount()) {
        Transform& spent = *row->GetChild(livesLeft_);
        spent.SetLocalScale({1.8f, 1.8f, 1.8f});
        Tween::Scale(spent, 1.0f, 0.35f);
    }
    if (livesLeft_ == 0) Defeat();
}

void BossController::Defeat() {
    CancelInvoke("MakeUnragdoll");
    Super::MakeDead();  // greyed, its marker and canvas off
    if (Transform* row = lifePips.Get()) row->gameObject().SetActive(false);
    DeathZone::OpponentDefeated(*this);
}

void BossController::ShowLives() {
    Transform* row = lifePips.Get();
    if (!row) return;
    row->gameObject().SetActive(lives > 0 && !Defeated());
    // As many pips as lives, centred over the head; the row has enough children for the most.
    const float first = -0.5f * pipSpacing * static_cast<float>(std::min(lives, row->ChildCount()) - 1);
    for (int i = 0; i < row->ChildCount(); ++i) {
        GameObject& pip = row->GetChild(i)->gameObject();
        pip.SetActive(i < lives);
        pip.transform().SetLocalPosition({first + pipSpacing * static_cast<float>(i), 0, 0});
        if (SpriteRenderer* sprite = pip.GetComponent<SpriteRenderer>())
            sprite->color = i < livesLeft_ ? pipColor : spentPipColor;
    }
}

void BossController::KeepPipsOverHead() {
    Transform* row = lifePips.Get();
    const Transform* h = hip.Get();
    if (row && h) row->SetPosition(h->Position() + Vec3(0, pipHeight, 0));
}

}  // namespace lf
