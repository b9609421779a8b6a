/*
 * Pays out the gems of a finished level and moves on to the next. Each frame LateUpdate turns the
 * needle's angle into a multiplier and shows what a claim would pay. Either button then locks
 * both, flies the gem icons, adds its reward to the wallet and, after a delay, loads the next
 * scene. `taken_` keeps the button claimed first, so that the other is faded even if it is brought
 * into view afterwards.
 */
#include "ui/end_level_panel.h"

#include <cmath>
#include <string>

#include "audio/audio_manager.h"
#include "flow/game_manager.h"
#include "flow/loader.h"
#include "platform/core/clock.h"
#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "ui/pendulum.h"
#include "ui/ui_manager.h"

namespace lf {

LF_REGISTER_COMPONENT(EndLevelPanel)

void EndLevelPanel::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("claimWithAdButton", claimWithAdButton);
    r.Field("nextLevelButton", nextLevelButton);
    r.Field("indicator", indicator);
    r.Field("progressBox", progressBox);
    r.Field("claimWithAdGemAmountText", claimWithAdGemAmountText);
    r.Field("bestBand", bestBand, FieldRange::Between(0, 180));
    r.Field("goodBand", goodBand, FieldRange::Between(0, 180));
    r.Field("bestMultiplier", bestMultiplier, FieldRange::AtLeast(0));
    r.Field("goodMultiplier", goodMultiplier, FieldRange::AtLeast(0));
    r.Field("baseMultiplier", baseMultiplier, FieldRange::AtLeast(0));
    r.Field("nextLevelGemAmountText", nextLevelGemAmountText);
    r.Field("plainRewardMultiplier", plainRewardMultiplier, FieldRange::AtLeast(0));
    r.Field("spentAlpha", spentAlpha, FieldRange::Between(0, 1));
    r.State("rewardMultiplier", rewardMultiplier_);
    r.Method("ActiveNextLevelButton", &EndLevelPanel::ActiveNextLevelButton);
    r.Method("ActiveClaimWithAdButton", &EndLevelPanel::ActiveClaimWithAdButton);
    r.Method("OnNextLevelButtonClicked", &EndLevelPanel::OnNextLevelButtonClicked);
    r.Method("OnClaimWithAdButtonClicked", &EndLevelPanel::OnClaimWithAdButtonClicked);
    r.Method("OnClaimWithAdReward", &EndLevelPanel::OnClaimWithAdReward);
}

void EndLevelPanel::Awake() {
    // Kept so that a claim can stop the needle; it stays empty when there is no indicator.
    if (Transform* needle = indicator.Get()) pendulum_ = Ref<Pendulum>(needle->gameObject().GetComponent<Pendulum>());
}

int EndLevelPanel::LevelReward() {
    const GameManager* game = GameManager::Instance();
    return game ? game->CurrentLevelGainedGem() : 0;
}

int EndLevelPanel::PlainReward() const { return plainRewardMultiplier * LevelReward(); }

void EndLevelPanel::Start() {
    Time::SetTimeScale(1);
    // The reward before any multiplier; LateUpdate replaces it with the multiplied one.
    if (Text* label = claimWithAdGemAmountText.Get()) label->text = std::to_string(LevelReward());
    if (Text* label = nextLevelGemAmountText.Get()) label->text = "Collect " + std::to_string(PlainReward());
    // The next level and the advanced level number are saved from here on.
    if (Loader* loader = Loader::instance()) loader->CalculateNextSceneIndex();
}

void EndLevelPanel::LateUpdate() {
    // After the needle has moved this frame: the label shows the zone of the needle on screen.
    rewardMultiplier_ = GetMultiply();
    if (Text* label = claimWithAdGemAmountText.Get()) label->text = std::to_string(rewardMultiplier_ * LevelReward());
}

// Folds any angle in degrees to its distance from upright, 0 to 180, so both sides of the swing
// pay alike: -10 becomes 350 and then 10, the same as +10.
int EndLevelPanel::MultiplierAt(float z) const {
    z = std::fmod(z, 360.0f);
    if (z < 0) z += 360;
    // Degrees from upright, either way (exact: 360 - z loses nothing for z above 180).
    const float fromUpright = z <= 180 ? z : 360 - z;
    // Tested from the inside out, so `goodBand` has to be wider than `bestBand` for a good zone to
    // exist. The edges are exclusive: an angle equal to `bestBand` is already outside the best
    // zone.
    if (fromUpright < bestBand) return bestMultiplier;
    if (fromUpright < goodBand) return goodMultiplier;
    return baseMultiplier;
}

int EndLevelPanel::GetMultiply() const {
    const Transform* needle = indicator.Get();
    // Without a needle the angle counts as 0, which is upright.
    return MultiplierAt(needle ? needle->LocalEulerAngles().z : 0);
}

void EndLevelPanel::ActiveNextLevelButton() {
    if (Button* b = nextLevelButton.Get()) {
        b->gameObject().SetActive(true);
        // The other button may have been claimed before this one came into view, so it has to
        // appear already faded.
        ShowSpentIfClaimed(b);
    }
}

void EndLevelPanel::ActiveClaimWithAdButton() {
    // When the level gained no gems, any multiple of them is 0 too, so neither the button nor its
    // box is brought up.
    if (LevelReward() <= 0) return;
    if (Button* b = claimWithAdButton.Get()) {
        b->gameObject().SetActive(true);
        ShowSpentIfClaimed(b);
    }
    if (GameObject* box = progressBox.Get()) box->SetActive(true);
}

void EndLevelPanel::PlayReward() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFX(audio->reward);
}

// Switches off both buttons, whether in view yet or not, and fades the one that was not taken. One
// brought into view later therefore cannot be clicked for a second reward.
void EndLevelPanel::DisableButtons(Button* taken) {
    // Both stay in view; only the first claim counts.
    if (!taken_) taken_ = taken;
    for (Button* b : {claimWithAdButton.Get(), nextLevelButton.Get()}) {
        if (!b) continue;
        b->interactable = false;
        ShowSpentIfClaimed(b);
    }
}

void EndLevelPanel::ShowSpentIfClaimed(Button* button) const {
    // Before the first claim `taken_` is empty and nothing is faded.
    if (taken_ && button != taken_.Get()) ShowSpent(button);
}

void EndLevelPanel::ShowSpent(Button* button) const {
    CanvasGroup* group = button->GetComponent<CanvasGroup>();
    // Added on first need; later calls for the same button find it and only set the alpha again.
    if (!group) group = button->gameObject().AddComponent<CanvasGroup>();
    group->alpha = spentAlpha;
}

void EndLevelPanel::FlyGemsFrom(const Button* button) {
    UIManager* hud = UIManager::Instance();
    if (!hud || !button) return;
    const Vec3 from = button->transform().Position();
    hud->IncomeEffect({from.x, from.y}, hud->gemTemplate, hud->coinIcon.Get(), kIncomeIcons);
}

void EndLevelPanel::LoadNextLevel() {
    if (Loader* loader = Loader::instance()) {
        loader->LoadNextScene();
        return;
    }
    // A level opened on its own (--scene) has no loader: go on to the next scene of the build.
    World& world = *World::Current();
    const int next = world.ActiveScene()->buildIndex + 1;
    // After the last scene of the build the current one is loaded again: with scenes 0 to 4, scene
    // 4 looks for 5, does not find it and reloads 4.
    world.LoadScene(world.Build().Contains(next) ? next : world.ActiveScene()->buildIndex);
}

void EndLevelPanel::OnNextLevelButtonClicked() {
    PlayReward();
    // Locked before the routine starts, because a further click during its wait would start
    // another payment.
    DisableButtons(nextLevelButton.Get());
    StartCoroutine(ClaimGemRoutine());
}

Routine EndLevelPanel::ClaimGemRoutine() {
    PlayReward();  // in the same frame as the click's: the two sound together
    FlyGemsFrom(nextLevelButton.Get());
    // Paid before the wait, so the gems are in the wallet by the time the next scene loads.
    if (GameManager* game = GameManager::Instance()) game->AddToGem(PlainReward());
    co_await WaitForSeconds(kNextLevelDelay);
    LoadNextLevel();
}

void EndLevelPanel::OnClaimWithAdButtonClicked() {
    // LateUpdate goes on reading the needle after the claim, so one left swinging would keep
    // changing the amount on the label during the delay.
    if (Pendulum* p = pendulum_.Get()) p->pause = true;
    // The needle stops where the player saw it: the claim pays its zone.
    rewardMultiplier_ = GetMultiply();
    OnClaimWithAdReward();
}

// Can also be called by name without the click; it then pays by the multiplier that LateUpdate set
// last.
void EndLevelPanel::OnClaimWithAdReward() {
    DisableButtons(claimWithAdButton.Get());
    StartCoroutine(ClaimWithAdRewardRoutine());
}

Routine EndLevelPanel::ClaimWithAdRewardRoutine() {
    PlayReward();
    FlyGemsFrom(claimWithAdButton.Get());
    // Uses the stored multiplier rather than reading the needle again, so the payment matches the
    // zone fixed by the click.
    if (GameManager* game = GameManager::Instance()) game->AddToGem(rewardMultiplier_ * LevelReward());
    co_await WaitForSeconds(kNextLevelDelay);
    LoadNextLevel();
}

}  // namespace lf
