#include "flow/game_manager.h"

#include <algorithm>
#include <limits>
#include "combat/character_movement.h"

#include "flow/gem_amount.h"
#include "flow/loader.h"
#include "flow/preference_keys.h"
#include "flow/stored_value.h"
#include "input/joystick.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "platform/services/preferences.h"

namespace lf {

namespace {

void Store(Preferences& prefs, const std::string& key, const std::variant<int, std::string>& value) {
    if (const int* number = std::get_if<int>(&value))
        prefs.SetInt(key, *number);
    else
        prefs.SetString(key, std::get<std::string>(value));
}

}  // namespace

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
    KeepBestLevel();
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

int GameManager::BestLevel() {
    const Preferences& prefs = World::Current()->Prefs();
    // A store from before the best level was kept: the level reached is the best so far.
    const int reached = prefs.GetInt(prefs::kCurrentLevelNumber, 1);
    return std::max(reached, ReadStoredInt(prefs, prefs::kBestLevelNumber, 1, 1, std::numeric_limits<int>::max()));
}

void GameManager::KeepBestLevel() {
    const int best = std::max(BestLevel(), currentLevel_);
    Preferences& prefs = World::Current()->Prefs();
    if (prefs.GetInt(prefs::kBestLevelNumber, 0) != best) prefs.SetInt(prefs::kBestLevelNumber, best);
}

// The text stored under "GAmount" read as a number: "150", and also "+150" or "150.0".
int GameManager::GemAmount() { return World::Current()->Prefs().GetInt(prefs::kGemAmount, 0); }

void GameManager::SetGemAmount(int amount) { World::Current()->Prefs().SetString(prefs::kGemAmount, GemAmountText(amount)); }

void GameManager::AddToGem(int value) {
    const int total = GemAmount();
    const int target = AddGems(total, value);
    // The store has the new total at once (listeners read it); the label catches up.
    SetGemAmount(target);
    lastGemChange_ = {total, target, true};
    OnGemsChanged.Invoke();
}

void GameManager::DecreaseGem(int value) {
    const int total = GemAmount();
    const int target = SubtractGems(total, value);
    SetGemAmount(target);
    lastGemChange_ = {total, target, false};
    OnGemsChanged.Invoke();
}

bool GameManager::SpendGems(int price, std::initializer_list<StoredEntry> item) {
    const int total = GemAmount();
    if (price < 0 || total < price) return false;
    const int target = total - price;
    Preferences& prefs = World::Current()->Prefs();
    // Not on disk, so not bought: a failed write puts the running game back to what the disk holds.
    PreferenceBatch batch(prefs, PreferenceBatch::OnFailure::RestoreValues);
    prefs.SetString(prefs::kGemAmount, GemAmountText(target));
    for (const StoredEntry& e : item) Store(prefs, e.key, e.value);
    if (!batch.Commit()) return false;
    if (GameManager* game = Instance()) {
        game->lastGemChange_ = {total, target, false};
        game->OnGemsChanged.Invoke();
    }
    return true;
}

void GameManager::OnMouseDownEvent() {
    if (gameStarted_) return;
    // Play starts whether or not the scene has a HUD; the HUD only hides its gem box.
    SetGameStarted(true);
    OnPlayStarted.Invoke();
}

}  // namespace lf
