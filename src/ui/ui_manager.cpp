#include "ui/ui_manager.h"

#include "flow/game_manager.h"
#include "flow/opponent_manager.h"
#include "platform/core/field_traits.h"
#include "platform/core/random.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"
#include "ui/floating_text.h"
#include "ui/number_format.h"

namespace lf {

LF_REGISTER_COMPONENT(UIManager)

void UIManager::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("currentLevelText", currentLevelText);
    r.Field("bestLevelText", bestLevelText);
    r.Field("totalGemAmountText", totalGemAmountText);
    r.Field("totalGemBox", totalGemBox);
    r.Field("coinIcon", coinIcon);
    r.Field("gemTemplate", gemTemplate);
    r.Field("incomeParent", incomeParent);
    r.Field("enemyCountBox", enemyCountBox);
    r.Field("opponentCount", opponentCount);
    r.Field("opponentCount2", opponentCount2);
    r.Field("endLevelPanel", endLevelPanel);
    r.Field("failedPanel", failedPanel);
    r.Field("panels", panels);
    r.Field("shopPopup", shopPopup);
    r.Field("floatingText", floatingText);
    r.Method("StartGame", &UIManager::StartGame);
    r.Method("UpdateOpponentCount", &UIManager::UpdateOpponentCount);
    r.Method("ShowEndLevelPanel", &UIManager::ShowEndLevelPanel);
    r.Method("ShowLevelFailedPanel", &UIManager::ShowLevelFailedPanel);
    r.Method("ShowShop", &UIManager::ShowShop);
}

// The HUD's references are scene data, so every write checks its label or object first.
void UIManager::SetText(Text* label, const std::string& value) {
    if (label) label->text = value;
}

void UIManager::SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

std::string UIManager::NumberToDisplayText(double num) { return lf::NumberToDisplayText(num); }

int UIManager::OpponentsLeft() const {
    const OpponentManager* roster = OpponentManager::Instance();
    return roster ? roster->OpponentsInPlay() : 0;
}

void UIManager::Start() {
    if (GameManager* game = GameManager::Instance()) {
        game->OnPlayStarted.Add<&UIManager::StartGame>(this);
        game->OnLevelChanged.Add<&UIManager::ShowLevel>(this);
        game->OnGemsChanged.Add<&UIManager::ShowGemChange>(this);
        game->OnOpponentOut.Add<&UIManager::UpdateOpponentCount>(this);
        game->OnEndLevelPanelDue.Add<&UIManager::ShowEndLevelPanel>(this);
        game->OnFailedPanelDue.Add<&UIManager::ShowLevelFailedPanel>(this);
        // The game state may have started first and set its level already.
        if (game->CurrentLevel() > 0) ShowLevel();
    }
    SetText(totalGemAmountText.Get(), lf::NumberToDisplayText(GameManager::GemAmount()));
    const std::string count = std::to_string(OpponentsLeft());
    SetText(opponentCount.Get(), count);
    SetText(opponentCount2.Get(), count);
    MakeSpareGems();
    MakeSpareFloatingTexts();
    // The claim's count-up (and the wallet's, at once) start without touching the heap.
    PrepareRoutineFrames<2>([this] { return IncrementalTextAddRoutine(0, 0, Ref<Text>(), std::string(), 0, false); });
}

void UIManager::ShowLevel() {
    if (const GameManager* game = GameManager::Instance())
        SetText(currentLevelText.Get(), "Lv. " + std::to_string(game->CurrentLevel()));
    SetText(bestLevelText.Get(), "Best Lv. " + std::to_string(GameManager::BestLevel()));
}

void UIManager::ShowGemChange() {
    const GameManager* game = GameManager::Instance();
    if (!game) return;
    const GemChange& change = game->LastGemChange();
    if (change.countUp)
        IncrementalTextAdd(static_cast<float>(change.from), static_cast<float>(change.to), totalGemAmountText.Get(), "",
                           0, true);
    else
        SetText(totalGemAmountText.Get(), lf::NumberToDisplayText(change.to));
}

void UIManager::StartGame() {
    // The gem total stays in view while the level is played: what a win adds to it is the point.
    if (GameManager* game = GameManager::Instance()) game->SetGameStarted(true);
}

void UIManager::UpdateOpponentCount() {
    const std::string count = std::to_string(OpponentsLeft());
    SetText(opponentCount2.Get(), count);
    SetText(opponentCount.Get(), count);
    Text* pulse = opponentCount2.Get();
    if (!pulse) return;
    Tween::Scale(pulse->transform(), 3.0f, 0.5f);
    // The fade dies with its text, so its callback never outlives `pulse`; a bare pointer keeps
    // the callback small enough to be stored without an allocation.
    Tween::Fade(*pulse, 0, 0.5f).OnComplete([pulse] {
        pulse->transform().SetLocalScale({1, 1, 1});
        Tween::Fade(*pulse, 1, 0.1f);
    });
}

void UIManager::ShowEndLevelPanel() {
    SetActive(endLevelPanel.Get(), true);
    if (Transform* box = totalGemBox.Get()) box->gameObject().SetActive(true);
    SetActive(enemyCountBox.Get(), false);
}

void UIManager::ShowLevelFailedPanel() {
    SetActive(enemyCountBox.Get(), false);
    SetActive(failedPanel.Get(), true);
}

void UIManager::ShowShop() {
    if (shopPopup.Empty()) return;
    gameObject().GetWorld()->Instantiate(shopPopup, panels.Get());
}

void UIManager::ShowFloatingText(const Vec3& worldPoint, std::string_view words) {
    if (floatingText.Empty()) return;
    GameObject* made = nullptr;
    for (const Ref<GameObject>& copy : floatingTexts_)
        if (GameObject* o = copy.Get(); o && !o->ActiveSelf()) {
            made = o;
            break;
        }
    if (!made) {
        made = gameObject().GetWorld()->Instantiate(floatingText, incomeParent.Get());
        if (!made) return;  // Instantiate has said why
        floatingTexts_.emplace_back(made);
    }
    if (Transform* parent = incomeParent.Get(); parent && made->transform().Parent() != parent)
        made->transform().SetParent(parent, false);
    made->SetActive(true);
    if (FloatingText* text = made->GetComponent<FloatingText>()) text->Show(worldPoint, words);
}

void UIManager::MakeSpareFloatingTexts() {
    if (floatingText.Empty()) return;
    World& world = *gameObject().GetWorld();
    // Room under incomeParent for every spare at once, gems and words alike.
    if (Transform* parent = incomeParent.Get())
        parent->ReserveChildren(parent->ChildCount() + kGemsMadeAtStart + kFloatingTextsMadeAtStart);
    floatingTexts_.reserve(kFloatingTextsMadeAtStart * 2);
    for (int i = 0; i < kFloatingTextsMadeAtStart; ++i) {
        GameObject* copy = world.Instantiate(floatingText, incomeParent.Get());
        if (!copy) return;  // Instantiate has said why
        // Woken where it will show, then kept hidden under the HUD, as the spare gems are.
        copy->SetActive(false);
        copy->transform().SetParent(&transform(), false);
        floatingTexts_.emplace_back(copy);
    }
}

void UIManager::MakeSpareGems() {
    Transform* parent = incomeParent.Get();
    if (!parent || gemTemplate.Empty()) return;
    World& world = *gameObject().GetWorld();
    parent->ReserveChildren(parent->ChildCount() + kGemsMadeAtStart);
    spareGems_.reserve(kGemsMadeAtStart);
    for (int i = 0; i < kGemsMadeAtStart; ++i) {
        // Made where a claim would make it, so it wakes as it would there, then kept hidden
        // under the HUD until the claim.
        GameObject* gem = world.Instantiate(gemTemplate, parent);
        if (!gem) return;  // Instantiate has said why
        gem->SetActive(false);
        gem->transform().SetParent(&transform(), false);
        spareGems_.emplace_back(gem);
    }
}

GameObject* UIManager::IncomeIcon(const ObjectTemplate& iconTemplate) {
    Transform* parent = incomeParent.Get();
    if (&iconTemplate == &gemTemplate)
        while (usedSpareGems_ < spareGems_.size())
            if (GameObject* gem = spareGems_[usedSpareGems_++].Get()) {
                gem->transform().SetParent(parent, false);
                gem->SetActive(true);
                return gem;
            }
    return gameObject().GetWorld()->Instantiate(iconTemplate, parent);
}

void UIManager::IncomeEffect(Vec2 startPosition, const ObjectTemplate& iconTemplate, Transform* destination,
                             int count) {
    float delay = IncomeEffectMinDelay;
    for (int i = 0; i < count; ++i) {
        const Vec2 p = Random::InsideUnitCircle();
        GameObject* icon = IncomeIcon(iconTemplate);
        if (!icon) return;  // Instantiate has said why
        const float spread = static_cast<float>(count) * 10;
        icon->transform().SetPosition({startPosition.x + p.x * spread, startPosition.y + p.y * spread, 0});
        // The destination is read now: a coin icon that moves later does not steer the gems.
        if (destination) Tween::Move(icon->transform(), destination->Position(), 0.3f).SetDelay(delay);
        delay += 0.05f;
    }
}

void UIManager::IncrementalTextAdd(float firstAmount, float lastAmount, Text* textComponent, std::string extraSign,
                                   float delay, bool numberToDisplay) {
    StartCoroutine(IncrementalTextAddRoutine(firstAmount, lastAmount, Ref<Text>(textComponent), std::move(extraSign),
                                             delay, numberToDisplay));
}

Routine UIManager::IncrementalTextAddRoutine(float firstAmount, float lastAmount, Ref<Text> textComponent,
                                             std::string extraSign, float delay, bool numberToDisplay) {
    CountUpSteps steps(firstAmount, lastAmount);
    co_await WaitForSeconds(delay);  // at least until the next frame, also for 0
    for (int i = 0; i < CountUpSteps::kSteps; ++i) {
        const float value = steps.Next();
        SetText(textComponent.Get(), CountUpText(extraSign, value, numberToDisplay));
        co_await WaitForSeconds(CountUpSteps::kStepSeconds);
    }
    SetText(textComponent.Get(), CountUpText(extraSign, lastAmount, numberToDisplay));
}

}  // namespace lf
