#pragma once
// The reward panel of a won level: a plain claim pays the level reward, the multiplied claim
// pays it times 2, 3 or 5 as read from a swinging needle when pressed. Either claim flies gem
// icons to the HUD, stores the new total at once and loads the next level 2 s later. There is
// no advertisement behind the multiplied claim: it pays at once.
#include "platform/core/component.h"

namespace lf {

class Button;
class Pendulum;
class Text;

class EndLevelPanel : public Component {
    LF_COMPONENT(EndLevelPanel, Component)
public:
    static constexpr int kIncomeIcons = 10;
    static constexpr float kNextLevelDelay = 2.0f;

    Ref<Button> claimWithAdButton;  // the multiplied claim; hidden until ActiveClaimWithAdButton
    Ref<Button> nextLevelButton;    // the plain claim; hidden until ActiveNextLevelButton
    Ref<Transform> indicator;       // the needle, carrying a Pendulum
    Ref<GameObject> progressBox;    // shown with the multiplied claim
    Ref<Text> claimWithAdGemAmountText;
    // The needle's bands, in degrees either side of upright, and what each pays: within
    // bestBand bestMultiplier, within goodBand goodMultiplier, beyond it baseMultiplier.
    float bestBand = 15;
    float goodBand = 70;
    int bestMultiplier = 5;
    int goodMultiplier = 3;
    int baseMultiplier = 2;
    // The sure claim pays the level reward times this: set above the needle's lowest zone, it
    // makes the needle a gamble rather than a claim that always pays more. "Collect N" is
    // written on nextLevelGemAmountText when there is one.
    int plainRewardMultiplier = 1;
    Ref<Text> nextLevelGemAmountText;
    // Once a claim is taken, the claim not taken fades to this opacity, also when it comes into
    // view only afterwards: inert, it reads as spent and not as a second offer.
    float spentAlpha = 0.35f;

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    void ActiveNextLevelButton();
    // Shows the multiplied claim and its box when the level pays anything.
    void ActiveClaimWithAdButton();
    void OnNextLevelButtonClicked();
    // Stops the needle where it stands and claims at its multiplier.
    void OnClaimWithAdButtonClicked();
    void OnClaimWithAdReward();
    // The multiplier of the needle's band.
    int GetMultiply() const;
    int MultiplierAt(float zDegrees) const;

    int RewardMultiplier() const { return rewardMultiplier_; }
    // What the sure claim pays.
    int PlainReward() const;

private:
    Routine ClaimGemRoutine();
    Routine ClaimWithAdRewardRoutine();
    // Both claims stop taking clicks; the one not `taken` looks spent.
    void DisableButtons(Button* taken);
    void ShowSpent(Button* button) const;
    void ShowSpentIfClaimed(Button* button) const;
    void FlyGemsFrom(const Button* button);
    static int LevelReward();
    static void PlayReward();
    static void LoadNextLevel();

    int rewardMultiplier_ = 0;
    Ref<Pendulum> pendulum_;
    Ref<Button> taken_;  // the claim taken, once there is one
};

}  // namespace lf
