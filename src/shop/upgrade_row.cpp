/*
 * Shows one fight upgrade in the shop and buys its next level at the full price. Refresh writes
 * the level, effect and price from the upgrade's present state, with a separate form for the top
 * level. A press goes through the base class to Choose, and the shop is refreshed if the purchase
 * succeeds.
 */
#include "shop/upgrade_row.h"

#include <string>

#include "flow/game_manager.h"
#include "platform/core/field_traits.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shop/fight_upgrade.h"
#include "ui/number_format.h"

namespace lf {

LF_REGISTER_COMPONENT(UpgradeRow)

void UpgradeRow::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("upgrade", upgrade);
    r.Field("titleText", titleText);
    r.Field("levelText", levelText);
    r.Field("effectText", effectText);
    r.Field("priceText", priceText);
    r.Field("buyButton", buyButton);
    r.Method("Buy", &UpgradeRow::Buy);
}

namespace {
void Show(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}
}  // namespace

int UpgradeRow::Price() const {
    const FightUpgrade* u = upgrade.Get();
    return u && !u->IsMaxed() ? u->NextPrice() : 0;
}

bool UpgradeRow::CanBuy() const {
    const FightUpgrade* u = upgrade.Get();
    return u && !u->IsMaxed() && GameManager::GemAmount() >= u->NextPrice();
}

void UpgradeRow::Refresh() {
    const FightUpgrade* u = upgrade.Get();
    if (!u) return;
    const int level = u->Level();
    Show(titleText, u->title);
    Show(levelText, "Lv. " + std::to_string(level) + "/" + std::to_string(u->MaxLevel()));
    if (u->IsMaxed()) {
        Show(effectText, u->EffectText(level));
        Show(priceText, "MAX");
    } else {
        // Level + 1 is asked for only below the top, where there is a next level to describe.
        Show(effectText, u->EffectText(level) + " > " + u->EffectText(level + 1));
        Show(priceText, NumberToDisplayText(u->NextPrice()));
    }
    SetUsable(buyButton.Get(), CanBuy());
    // At the top CanBuy is false, which switches the button off; the extra test here keeps "MAX"
    // from showing in the colour of a price too high.
    ShowAffordable(priceText.Get(), u->IsMaxed() || CanBuy());
}

bool UpgradeRow::Choose() {
    FightUpgrade* u = upgrade.Get();
    // The order matters: the next price is read only once the upgrade is known to exist and not to
    // be at its top.
    return u && !u->IsMaxed() && u->BuyNextLevel(u->NextPrice());
}

}  // namespace lf
