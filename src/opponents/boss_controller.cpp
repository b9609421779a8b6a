#include "opponents/boss_controller.h"

#include <algorithm>
#include <cstdio>

#include "audio/audio_manager.h"
#include "camera/opening_shot_camera.h"
#include "combat/grab_object.h"
#include "combat/hit_feedback.h"
#include "combat/player_controller.h"
#include "combat/ragdoll_body.h"
#include "flow/death_zone.h"
#include "flow/opponent_manager.h"
#include "opponents/boss_move_controller.h"
#include "opponents/return_spot.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"

namespace lf {

LF_REGISTER_COMPONENT(BossController)

namespace {

// Every whip fighter of the roster's list, the player included.
template <class Visit>
void ForEachFighter(Visit visit) {
    if (const OpponentManager* roster = OpponentManager::Instance())
        for (const Ref<ICharacterController>& ref : roster->opponents)
            if (auto* fighter = dynamic_cast<WhipCharacter*>(ref.Get())) visit(*fighter);
}

}  // namespace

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
    r.Field("comebackHang", comebackHang, FieldRange::AtLeast(0));
    r.Field("comebackHeight", comebackHeight, FieldRange::AtLeast(0));
    r.Field("comebackDrop", comebackDrop, FieldRange::AtLeast(0));
    r.Field("comebackStun", comebackStun, FieldRange::AtLeast(0));
    r.Field("comebackClearance", comebackClearance, FieldRange::AtLeast(0));
    r.Field("comebackThud", comebackThud, FieldRange::AtLeast(0));
    r.State("livesLeft", livesLeft_);
    r.State("spawn", spawn_);
    r.State("comingBack", comingBack_);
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
    spawn_ = transform().Position();
    // Its way back starts in play: its routine's frame is ready beforehand.
    PrepareRoutineFrames<1>([this] { return ComeBackRoutine(spawn_); });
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
    if (comingBack_) return;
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
    if (comingBack_) return;  // the way back has its own landing
    const bool landing = lives > 0 && !isDead_ && !groundDetected_ && state_ == CharacterState::Ragdoll;
    Super::OnGroundDetected();
    if (!landing) return;
    SpendLife();
    if (livesLeft_ == 0) Defeat();
}

void BossController::OnStoodUp() {
    // Stood up in the sky for the drop: it fights again when it has landed, not a second on.
    if (!comingBack_) Super::OnStoodUp();
}

void BossController::SpendLife() {
    livesLeft_ = std::max(0, livesLeft_ - 1);
    ShowLives();
    // The pip just spent pops, so the loss reads even mid-fight.
    if (Transform* row = lifePips.Get(); row && livesLeft_ < row->ChildCount()) {
        Transform& spent = *row->GetChild(livesLeft_);
        spent.SetLocalScale({1.8f, 1.8f, 1.8f});
        Tween::Scale(spent, 1.0f, 0.35f);
    }
}

void BossController::Defeat() {
    CancelInvoke("MakeUnragdoll");
    Super::MakeDead();  // greyed, its marker and canvas off
    if (Transform* row = lifePips.Get()) row->gameObject().SetActive(false);
    DeathZone::OpponentDefeated(*this);
}

bool BossController::ComeBackFromFall() {
    if (comingBack_) return true;  // another limb of a fall already paid for
    if (lives == 0 || isDead_) return false;
    // One life a throw: a body that landed (and paid there) and then slid off pays nothing more.
    const bool paidAtLanding = groundDetected_ && state_ == CharacterState::Ragdoll;
    if (!paidAtLanding) {
        SpendLife();
        if (livesLeft_ == 0) return false;  // the fall of its last life: out, as any opponent
    }
    const Transform* h = hip.Get();
    const Vec3 fellAt = h ? h->Position() : transform().Position();
    char line[96];
    std::snprintf(line, sizeof line, "%s fell off at %.2f s, lives left %d: coming back", gameObject().name.c_str(),
                  Time::Now(), livesLeft_);
    Log::Detail(line);
    LeaveTheFight();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(audio->fall);
    StartCoroutine(ComeBackRoutine(fellAt));
    return true;
}

Routine BossController::ComeBackRoutine(Vec3 fellAt) {
    co_await WaitForSeconds{comebackHang};
    const PlayerController* player = PlayerController::Instance();
    const Transform* playerHip = player ? player->hip.Get() : nullptr;
    const Vec3 playerAt = playerHip ? playerHip->Position() : Vec3(0);
    const Vec3 spot = ChooseReturnSpot(
        {.spawn = spawn_, .fellAt = fellAt, .player = playerHip ? &playerAt : nullptr, .clearance = comebackClearance});
    DropFromSky(spot);
    co_await WaitForSeconds{comebackDrop};
    LandBack(spot);
    co_await WaitForSeconds{comebackStun};
    GetBackUp();
}

void BossController::LeaveTheFight() {
    comingBack_ = true;
    CancelInvoke("MakeUnragdoll");
    CancelInvoke("MakeNormal");
    CancelInvoke("GoToNormalState");
    // Every whip that holds it or is on its way to it lets go; its own lets go of its captive.
    ForEachFighter([this](WhipCharacter& fighter) {
        if (&fighter != this) fighter.LetGoOf(*this);
    });
    DropCaptive();
    if (Rigidbody* rb = selfGrabObject.Get()) {
        if (GrabObject* point = rb->GetComponent<GrabObject>()) {
            point->followingObject.Reset();
            point->SetIsGrabbed(false);
        }
        rb->SetIsKinematic(false);
    }
    SetCatchable(false);
    StopGrabParticle();
    whip.DisappearLine();
    state_ = CharacterState::Ragdoll;
}

void BossController::DropFromSky(const Vec3& spot) {
    // The agent stays put while it drops: it walks nowhere, and the tween moves the body.
    if (NavMeshAgent* agent = GetComponent<NavMeshAgent>()) {
        agent->ResetPath();
        agent->isStopped = true;
    }
    if (isRagdoll_) MakeRagdoll(false);
    // High over the spot, facing the player, so the drop lands squarely in the fight.
    if (const PlayerController* player = PlayerController::Instance()) {
        Vec3 toward = player->transform().Position() - spot;
        toward.y = 0;
        if (glm::length(toward) > 1e-3f) transform().SetRotation(math::LookRotation(glm::normalize(toward)));
    }
    // Its grab point rides the drop fixed to the body: left to its joint it would trail behind
    // and end up under the floor, out of every whip's reach.
    if (Rigidbody* point = selfGrabObject.Get()) point->SetIsKinematic(true);
    const Vec3 sky = spot + math::Up * comebackHeight;
    if (RagdollBody* b = body_.Get())
        b->MoveTo(sky);
    else
        transform().SetPosition(sky);
    Tween::Move(transform(), spot, comebackDrop).SetEase(Ease::InQuad);
}

void BossController::LandBack(const Vec3& spot) {
    Tween::Kill(transform());
    if (RagdollBody* b = body_.Get())
        b->MoveTo(spot);
    else
        transform().SetPosition(spot);
    if (Rigidbody* point = selfGrabObject.Get()) {
        point->SetIsKinematic(false);
        point->SetVelocity(Vec3(0));
        point->SetAngularVelocity(Vec3(0));
    }
    if (NavMeshAgent* agent = GetComponent<NavMeshAgent>()) agent->Warp(spot);
    if (HitFeedback* feel = HitFeedback::Instance()) feel->Landing(spot, comebackThud);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(audio->thud);
    // Dazed for a moment: the stars say it will be back on the attack.
    if (ParticleSystem* stars = stunnedParticle.Get()) stars->Play();
}

void BossController::GetBackUp() {
    comingBack_ = false;
    SetCatchable(true);
    StopGrabParticle();
    if (!isDead_) state_ = CharacterState::Normal;
}

void BossController::SetCatchable(bool catchable) {
    if (Rigidbody* rb = selfGrabObject.Get())
        if (GrabObject* point = rb->GetComponent<GrabObject>()) point->SetCatchable(catchable);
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
