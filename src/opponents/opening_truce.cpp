/*
 * Adds up play time each frame once the game has started, and sets over_ at the first catch or at
 * the time limit, whichever comes first.
 */
#include "opponents/opening_truce.h"

#include "combat/player_controller.h"
#include "flow/game_manager.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"

namespace lf {

LF_REGISTER_COMPONENT(OpeningTruce)

void OpeningTruce::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("seconds", seconds, FieldRange::AtLeast(0));
    r.State("played", played_);
    r.State("over", over_);
}

void OpeningTruce::Awake() {
    if (!Instance) Instance = this;
}

void OpeningTruce::Update() {
    if (over_) return;
    const GameManager* game = GameManager::Instance();
    if (!game || !game->GameStarted()) return;
    played_ += Time::DeltaTime();
    // The whip has reached its first captive: the lesson is learnt.
    const PlayerController* player = PlayerController::Instance();
    // The grabbing state alone is not enough: GrabReady must hold in the same frame.
    const bool caught = player && player->State() == CharacterState::GrabbedOpponent && player->GrabReady();
    // With seconds at 0 the first frame of play already ends it.
    if (caught || played_ >= seconds) over_ = true;
}

}  // namespace lf
