#pragma once
// The game state of one level scene: the level number, the started flag, the level's gem
// reward, and the gem wallet kept in the preferences store under "GAmount".
#include <initializer_list>
#include <string>
#include <variant>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/field_traits.h"
#include "platform/core/static_instance.h"

namespace lf {

class Joystick;

// A key of the store and its new value, written together with the gem total.
struct StoredEntry {
    const char* key;
    std::variant<int, std::string> value;
};

// How the level has ended, if it has: the first outcome stands, a later fall changes nothing.
enum class LevelOutcome { None, Won, Lost };

// The last change of the gem total: the HUD counts up from `from` to `to`, or shows `to` at once.
struct GemChange {
    int from = 0;
    int to = 0;
    bool countUp = false;
};

class GameManager : public Component {
    LF_COMPONENT(GameManager, Component)
public:
    // The game state of the running level: the first one created in the scene.
    static inline StaticInstance<GameManager> Instance;

    Ref<Joystick> joystick;  // the scene's on-screen joystick

    // What the game state tells the HUD, which sits above it and listens.
    Event OnPlayStarted;       // the level's first press (again after a fail)
    Event OnLevelChanged;      // CurrentLevel() has a new value
    Event OnGemsChanged;       // LastGemChange() says how
    Event OnOpponentOut;       // the opponents in play changed: one fell, was knocked out or got up again
    Event OnEndLevelPanelDue;  // the win's reward panel is due
    Event OnFailedPanelDue;    // the fail panel is due

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The level number; setting it stores it and tells the HUD, which writes "Lv. N".
    int CurrentLevel() const { return currentLevel_; }
    void SetCurrentLevel(int level);
    bool GameStarted() const { return gameStarted_; }
    // The player's locomotion, below the game state, follows the scene's flag.
    void SetGameStarted(bool started);
    // Gems a won level pays before any multiplier.
    int CurrentLevelGainedGem() const { return currentLevelGainedGem_; }
    void SetCurrentLevelGainedGem(int gems) { currentLevelGainedGem_ = gems; }
    int IncomeGem() const { return currentLevelGainedGem_; }
    // Set by the death zones when the last opponent or the player falls.
    LevelOutcome Outcome() const { return outcome_; }
    void SetOutcome(LevelOutcome outcome) { outcome_ = outcome; }

    // The highest level number reached, kept in the store and shown on the HUD.
    static int BestLevel();

    // The gem total, read from and written to the store on every access (no cached copy).
    static int GemAmount();
    static void SetGemAmount(int amount);
    // Stores total + value at once; the HUD counts its label up over half a second.
    void AddToGem(int value);
    // Stores total - value; the HUD shows it at once. Callers check that the total suffices.
    void DecreaseGem(int value);
    const GemChange& LastGemChange() const { return lastGemChange_; }

    // Spends `price` gems on what `item` stores: the lower total and the item go to the store in
    // one write, so a purchase is saved before it counts and a kill never keeps one without the
    // other. False, and nothing written, when the total is below the price (or the price is
    // negative): the wallet never goes below zero by spending.
    static bool SpendGems(int price, std::initializer_list<StoredEntry> item);

    // The joystick's press handler: the first press of the level starts play.
    void OnMouseDownEvent();
    // The locomotion's press: play runs from here on.
    void OnLocomotionPress() { SetGameStarted(true); }

    // The gems a won level pays before any multiplier.
    int levelReward = 50;

private:
    void KeepBestLevel();
    int currentLevel_ = 0;
    bool gameStarted_ = false;
    int currentLevelGainedGem_ = 0;
    LevelOutcome outcome_ = LevelOutcome::None;
    GemChange lastGemChange_;
    Ref<Joystick> subscribed_;  // the joystick our handler was added to
};

}  // namespace lf

LF_ENUM_NAMES(lf::LevelOutcome, "None", "Won", "Lost")
