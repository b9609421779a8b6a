#include "flow/game_manager.h"

#include "combat/character_movement.h"
#include "flow/gem_amount.h"
#include "flow/loader.h"
#include "flow/preference_keys.h"
#include "input/joystick.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "platform/services/preferences.h"

namespace lf {

LF_REGISTER_COMPONENT(GameManager)

void GameManager::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("joystick", joystick);
    r.Field("levelReward", levelReward, FieldRange::AtLeast(0));
    r.State("currentLevel", currentLevel_);
    r.State("gameStarted", gameStarted_);
    r.State("currentLevelGainedGem", currentLevelGainedGem_);
    r.State("outcome", outcome_);
}

void GameManager::Awake() {
    // A second game state in the scene leaves the first in charge and stays.
    if (!Instance) Instance = this;
}

void GameManager::OnEnable() {
    // Enabled at creation, before anything starts: this handler comes first in the press list,
    // so the first press still sees gameStarted false here.
    if (Joystick* j = joystick.Get()) {
        j->OnMouseDownEvent.Add<&GameManager::OnMouseDownEvent>(this);
        subscribed_ = Ref<Joystick>(j);
    }
}

void GameManager::OnDisable() {
    if (Joystick* j = subscribed_.Get()) j->OnMouseDownEvent.Remove<&GameManager::OnMouseDownEvent>(this);
    subscribed_.Reset();
}

void GameManager::Start() {
    currentLevelGainedGem_ = levelReward;
    SetCurrentLevel(World::Current()->Prefs().GetInt(prefs::kCurrentLevelNumber, 1));
    Time::SetTargetFrameRate(300);
    // The locomotion's own press (the stick's, or one on the player) starts play too.
    if (Instance() == this)
        if (CharacterMovement* locomotion = CharacterMovement::Instance())
            locomotion->OnPlayStartPress.Add<&GameManager::OnLocomotionPress>(this);
    // A level opened without the loader scene makes no report.
    if (Loader* loader = Loader::instance()) loader->MissionStart(currentLevel_);
}

void GameManager::SetCurrentLevel(int level) {
    currentLevel_ = level;
    OnLevelChanged.Invoke();
    World::Current()->Prefs().SetInt(prefs::kCurrentLevelNumber, level);
}

void GameManager::SetGameStarted(bool started) {
    gameStarted_ = started;
    if (Instance() != this) return;
    if (CharacterMovement* locomotion = CharacterMovement::Instance()) locomotion->SetPlayStarted(started);
}

int GameManager::GemAmount() { return ParseGemAmount(World::Current()->Prefs().GetString(prefs::kGemAmount, "0")); }

void GameManager::SetGemAmount(int amount) { World::Current()->Prefs().SetString(prefs::kGemAmount, GemAmountText(amount)); }

void GameManager::AddToGem(int value) {
    const int total = GemAmount();
    const int target = AddGems(total, value);
    lastGemChange_ = {total, target, true};
    OnGemsChanged.Invoke();
    // The store has the new total at once; the label catches up.
    SetGemAmount(target);
}

void GameManager::DecreaseGem(int value) {
    const int total = GemAmount();
    const int target = SubtractGems(total, value);
    SetGemAmount(target);
    lastGemChange_ = {total, target, false};
    OnGemsChanged.Invoke();
}

void GameManager::OnMouseDownEvent() {
    if (gameStarted_) return;
    // Play starts whether or not the scene has a HUD; the HUD only hides its gem box.
    SetGameStarted(true);
    OnPlayStarted.Invoke();
}

}  // namespace lf
