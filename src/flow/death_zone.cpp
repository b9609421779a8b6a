#include "flow/death_zone.h"

#include <algorithm>

#include "audio/audio_manager.h"
#include "combat/character_controller.h"
#include "combat/hit_feedback.h"
#include "combat/player_controller.h"
#include "combat/whip_character.h"
#include "flow/game_manager.h"
#include "flow/loader.h"
#include "flow/opponent_manager.h"
#include "input/joystick.h"
#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/render/particle_system.h"
#include "platform/ui/off_screen_target.h"

namespace lf {

LF_REGISTER_COMPONENT(DeathZone)

namespace {

LevelOutcome CurrentOutcome() {
    const GameManager* game = GameManager::Instance();
    return game ? game->Outcome() : LevelOutcome::None;
}

// Marks the outcome and stops play. False when the level already had one.
bool DecideOutcome(LevelOutcome outcome) {
    // Once the level is lost, the last opponent's fall cannot turn it into a win, nor can a later
    // fall of the player undo a win.
    if (CurrentOutcome() != LevelOutcome::None) return false;
    if (GameManager* game = GameManager::Instance()) game->SetOutcome(outcome);
    return true;
}

void StopPlay() {
    if (GameManager* game = GameManager::Instance()) game->SetGameStarted(false);
}

}  // namespace

void DeathZone::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("reportsFailure", reportsFailure);
    r.Field("winEffectDelay", winEffectDelay, FieldRange::AtLeast(0));
    r.Field("winPanelDelay", winPanelDelay, FieldRange::AtLeast(0));
    r.Field("playerRemovalDelay", playerRemovalDelay, FieldRange::AtLeast(0));
    r.Field("failPanelDelay", failPanelDelay, FieldRange::AtLeast(0));
    r.Field("opponentRemovalDelay", opponentRemovalDelay, FieldRange::AtLeast(0));
}

void DeathZone::OnTriggerEnter(Collider& other) {
    if (other.CompareTag("Player")) {
        PlayerFell();
    } else if (other.CompareTag("Opponent")) {
        // Opponents and bosses alike: a whip fighter other than the player. A tag alone, on a
        // prop or on a body no fighter drives, makes no opponent.
        WhipCharacter* fighter = other.gameObject().GetComponentInParent<WhipCharacter>();
        if (fighter && fighter != static_cast<WhipCharacter*>(PlayerController::Instance())) OpponentFell(*fighter);
    }
}

void DeathZone::PlayFallSound() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(audio->fall);
}

void DeathZone::PlayerFell() {
    PlayerController* player = PlayerController::Instance();
    if (!player || player->IsDead()) return;  // another limb of the same body came first
    player->SetIsDead(true);
    PlayFallSound();
    if (OpponentManager* roster = OpponentManager::Instance()) roster->Remove(player);
    gameObject().GetWorld()->Destroy(&player->gameObject(), playerRemovalDelay);
    StopPlay();
    if (DecideOutcome(LevelOutcome::Lost)) StartCoroutine(FailGameRoutine());
}

void DeathZone::OpponentFell(WhipCharacter& opponent) {
    // A boss with a life to spare pays for the fall and comes back: not out, no win yet.
    if (opponent.ComeBackFromFall()) return;
    if (!CountOut(opponent)) return;
    PlayFallSound();
    gameObject().GetWorld()->Destroy(&opponent.GetTransform().gameObject(), opponentRemovalDelay);
    WinIfNoOpponentLeft();
}

void DeathZone::OpponentDefeated(ICharacterController& opponent) {
    if (CountOut(opponent)) WinIfNoOpponentLeftInAnyZone();
}

bool DeathZone::CountOut(ICharacterController& opponent) {
    if (opponent.IsDead()) return false;
    opponent.SetIsDead(true);
    if (OpponentManager* roster = OpponentManager::Instance()) roster->Remove(&opponent);
    Transform& body = opponent.GetTransform();
    body.SetParent(nullptr, true);  // out of the head count at once
    // Out of the fight: no more arrow pointing at it.
    if (auto* marker = body.gameObject().GetComponent<OffScreenTarget>()) marker->SetEnabled(false);
    if (GameManager* game = GameManager::Instance()) game->OnOpponentOut.Invoke();
    if (PlayerController* player = PlayerController::Instance()) player->IncreaseWhipLength();
    return true;
}

void DeathZone::OpponentLeftTheFight() {
    if (GameManager* game = GameManager::Instance()) game->OnOpponentOut.Invoke();
    WinIfNoOpponentLeftInAnyZone();
}

void DeathZone::WinIfNoOpponentLeftInAnyZone() {
    const World* world = World::Current();
    if (DeathZone* zone = world ? world->FindObjectOfType<DeathZone>() : nullptr) zone->WinIfNoOpponentLeft();
}

void DeathZone::WinIfNoOpponentLeft() {
    const OpponentManager* roster = OpponentManager::Instance();
    if (!roster || roster->transform().ChildCount() != 1) return;
    if (!DecideOutcome(LevelOutcome::Won)) return;
    if (PlayerController* player = PlayerController::Instance()) player->Win();
    if (HitFeedback* feel = HitFeedback::Instance()) feel->FinalFall();
    StopPlay();
    if (Joystick* joystick = Joystick::Instance()) joystick->gameObject().SetActive(false);
    StartCoroutine(WinGameRoutine());
}

Routine DeathZone::WinGameRoutine() {
    // The fall plays in slow motion: the game clock runs slow for part of these delays.
    const HitFeedback* feel = HitFeedback::Instance();
    // The panel never comes before the effect, whatever the scene says.
    const float panelDelay = std::max(winPanelDelay, winEffectDelay);
    const float effectAt = feel ? feel->GameSecondsUntil(winEffectDelay) : winEffectDelay;
    const float panelAt = feel ? feel->GameSecondsUntil(panelDelay) : panelDelay;
    co_await WaitForSeconds{effectAt};
    if (PlayerController* player = PlayerController::Instance())
        if (ParticleSystem* effect = player->winVFX.Get()) effect->Play();
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(audio->win);
    co_await WaitForSeconds{panelAt - effectAt};
    if (GameManager* game = GameManager::Instance()) game->OnEndLevelPanelDue.Invoke();
    if (Loader* loader = Loader::instance()) loader->MissionComplete();
}

Routine DeathZone::FailGameRoutine() {
    if (reportsFailure)
        if (Loader* loader = Loader::instance()) loader->MissionFail();
    co_await WaitForSeconds{failPanelDelay};
    // The panel covers the screen: the stick under it would only invite a press that does nothing.
    if (Joystick* joystick = Joystick::Instance()) joystick->gameObject().SetActive(false);
    if (GameManager* game = GameManager::Instance()) game->OnFailedPanelDue.Invoke();
}

}  // namespace lf
