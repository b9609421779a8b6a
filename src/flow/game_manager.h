#pragma once
// The game state of one level scene: the level number, the started flag, the level's gem
// reward, and the gem wallet kept in the preferences store under "GAmount".
#include "platform/core/component.h"
#include "platform/core/field_traits.h"
#include "platform/core/static_instance.h"

namespace lf {

class Joystick;

// How the level has ended, if it has: the first outcome stands, a later fall changes nothing.
enum class LevelOutcome { None, Won, Lost };

class GameManager : public Component {
    LF_COMPONENT(GameManager, Component)
public:
    // The game state of the running level: the first one created in the scene.
    static inline StaticInstance<GameManager> Instance;

    Ref<Joystick> joystick;  // the scene's on-screen joystick; the locomotion reads it too

    void Reflect(Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    // The level number; setting it writes "Lv. N" on the HUD and stores it.
    int CurrentLevel() const { return currentLevel_; }
    void SetCurrentLevel(int level);
    bool GameStarted() const { return gameStarted_; }
    void SetGameStarted(bool started) { gameStarted_ = started; }
    // Gems a won level pays before any multiplier.
    int CurrentLevelGainedGem() const { return currentLevelGainedGem_; }
    void SetCurrentLevelGainedGem(int gems) { currentLevelGainedGem_ = gems; }
    int IncomeGem() const { return currentLevelGainedGem_; }
    // Set by the death zones when the last opponent or the player falls.
    LevelOutcome Outcome() const { return outcome_; }
    void SetOutcome(LevelOutcome outcome) { outcome_ = outcome; }

    // The gem total, read from and written to the store on every access (no cached copy).
    static int GemAmount();
    static void SetGemAmount(int amount);
    // Counts the HUD total up to total + value over half a second; the store has it at once.
    void AddToGem(int value);
    // Stores total - value and shows it at once. Callers check that the total suffices.
    void DecreaseGem(int value);

    // The joystick's press handler: the first press of the level starts play.
    void OnMouseDownEvent();

    // The gems a won level pays before any multiplier.
    int levelReward = 50;

private:
    int currentLevel_ = 0;
    bool gameStarted_ = false;
    int currentLevelGainedGem_ = 0;
    LevelOutcome outcome_ = LevelOutcome::None;
    Ref<Joystick> subscribed_;  // the joystick our handler was added to
};

}  // namespace lf

LF_ENUM_NAMES(lf::LevelOutcome, "None", "Won", "Lost")
