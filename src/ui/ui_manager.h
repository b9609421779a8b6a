#pragma once
// The heads-up display of a level scene: the level label, the gem total with its box, the
// opponents left, and the containers for panels and effects. Reached through Singleton.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object_template.h"
#include "platform/core/singleton.h"

namespace lf {

class Text;

class UIManager : public Singleton<UIManager> {
    LF_COMPONENT(UIManager, Singleton<UIManager>)
public:
    // The delay of the first flying gem; each next one leaves 0.05 s later.
    static constexpr float IncomeEffectMinDelay = 0.1f;
    // Copies of gemTemplate made at the start and kept hidden (the reward panel's claim flies
    // ten): the claim then builds nothing. An effect that needs more makes the rest.
    static constexpr int kGemsMadeAtStart = 10;
    // Copies of floatingText made at the start and kept hidden: a pickup's words then build
    // nothing. Words shown while every copy is busy make another, kept with them.
    static constexpr int kFloatingTextsMadeAtStart = 3;

    Ref<Text> currentLevelText;  // "Lv. N": the game state's level
    Ref<Text> bestLevelText;     // "Best Lv. N": the best level reached
    Ref<Text> totalGemAmountText;
    Ref<Transform> totalGemBox;   // shown in play and on the reward panel
    Ref<Transform> coinIcon;      // where the income effect's gems fly
    ObjectTemplate gemTemplate;   // the flying gem of the reward panel
    Ref<Transform> incomeParent;  // receives the flying gems
    Ref<GameObject> enemyCountBox;
    Ref<Text> opponentCount;
    Ref<Text> opponentCount2;  // laid over opponentCount; pulses when the number changes
    Ref<GameObject> endLevelPanel;
    Ref<GameObject> failedPanel;
    Ref<Transform> panels;  // receives the shop pop-up
    ObjectTemplate shopPopup;
    ObjectTemplate floatingText;  // a FloatingText, made over incomeParent

    void Reflect(Reflector& r) override;
    // Shows the gem total and the opponents left, and listens to the game state.
    void Start() override;

    // Play begins: the started flag goes up (the gem box stays shown).
    void StartGame();
    // Both count labels show the roster's head count, and the copy on top pulses.
    void UpdateOpponentCount();
    void ShowEndLevelPanel();
    void ShowLevelFailedPanel();
    void ShowShop();
    // `words` rise from `worldPoint` and fade (a pickup's "+reach"); nothing without a template.
    void ShowFloatingText(const Vec3& worldPoint, std::string_view words);
    // `count` copies of `iconTemplate` appear in a disc of radius 10 * count around
    // `startPosition` and fly to `destination` over 0.3 s, leaving 0.05 s apart.
    void IncomeEffect(Vec2 startPosition, const ObjectTemplate& iconTemplate, Transform* destination, int count);
    // Counts `textComponent` up from firstAmount to lastAmount in ten steps 0.05 s apart after
    // `delay`, then ends on lastAmount exactly. Returns at once.
    void IncrementalTextAdd(float firstAmount, float lastAmount, Text* textComponent, std::string extraSign,
                            float delay, bool numberToDisplay);
    Routine IncrementalTextAddRoutine(float firstAmount, float lastAmount, Ref<Text> textComponent,
                                      std::string extraSign, float delay, bool numberToDisplay);

    static std::string NumberToDisplayText(double num);

private:
    void MakeSpareGems();
    void MakeSpareFloatingTexts();
    // A hidden copy of gemTemplate moved into incomeParent, or a new copy of `iconTemplate`.
    GameObject* IncomeIcon(const ObjectTemplate& iconTemplate);
    static void SetText(Text* label, const std::string& value);
    static void SetActive(GameObject* object, bool active);
    int OpponentsLeft() const;
    // The game state's news.
    void ShowLevel();
    void ShowGemChange();

    std::vector<Ref<GameObject>> spareGems_;  // made at the start, used in order
    std::vector<Ref<GameObject>> floatingTexts_;  // hidden when free
    size_t usedSpareGems_ = 0;
};

}  // namespace lf
