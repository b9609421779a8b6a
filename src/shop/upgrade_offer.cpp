/*
 * Makes one discounted offer each time the watched panel appears and carries it through to the
 * purchase. Start collects the level's upgrades, Update notices the panel coming and going, and
 * changes of the wallet call Refresh while it is shown. Refresh keeps the upgrades that the wallet
 * can pay for, lets NextUpgradeToBuy choose among them and fills the labels. Once `bought_` is
 * set, Refresh and Offered leave the finished purchase alone until the panel goes.
 */
#include "shop/upgrade_offer.h"

#include <algorithm>
#include <cstdio>

#include "flow/game_manager.h"
#include "platform/core/field_traits.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "shop/fight_upgrade.h"
#include "shop/upgrade_choice.h"
#include "ui/number_format.h"

namespace lf {

LF_REGISTER_COMPONENT(UpgradeOffer)

void UpgradeOffer::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("discountPercent", discountPercent, FieldRange::Between(0, 100));
    r.Field("shownWith", shownWith);
    r.Field("content", content);
    r.Field("titleText", titleText);
    r.Field("priceText", priceText);
    r.Field("fullPriceText", fullPriceText);
    r.Field("discountText", discountText);
    r.Field("buyButton", buyButton);
    r.Field("boughtVFX", boughtVFX);
    r.Field("boughtText", boughtText);
    r.State("offered", offered_);
    r.State("panelShown", panelShown_);
    r.State("bought", bought_);
    r.Method("Buy", &UpgradeOffer::OnBuyPressed);
}

int UpgradeOffer::OfferPrice(int price, int discountPercent) {
    const long long kept = 100 - std::clamp(discountPercent, 0, 100);
    // Adding 50 before dividing by 100 rounds to the nearest gem: 45 at 30 percent off is (45 * 70
    // + 50) / 100 = 32, from 31.5. The product is a long long because price times 100 can exceed
    // an int.
    return static_cast<int>(std::max(0LL, (static_cast<long long>(price) * kept + 50) / 100));
}

void UpgradeOffer::Awake() {
    upgrades_.reserve(kRoomForUpgrades);
    affordable_.reserve(kRoomForUpgrades);
    // Room is made now, so that Show can later assign a text that fits without allocating.
    for (const Ref<Text>* label : {&titleText, &priceText, &fullPriceText, &discountText})
        if (Text* t = label->Get()) t->text.reserve(kRoomForText);
    SetContentShown(false);
}

void UpgradeOffer::Start() {
    std::vector<FightUpgrade*> found;
    LevelUpgrades(found);
    for (FightUpgrade* u : found) upgrades_.emplace_back(u);
    // A purchase in the shop over the panel, or gems counted in, changes what can be paid for.
    if (GameManager* game = GameManager::Instance()) game->OnGemsChanged.Add<&UpgradeOffer::OnGemsChanged>(this);
}

void UpgradeOffer::OnGemsChanged() {
    if (panelShown_) Refresh();
}

void UpgradeOffer::Update() {
    const GameObject* panel = shownWith.Get();
    const bool shown = panel && panel->ActiveInHierarchy();
    if (shown != panelShown_) {
        panelShown_ = shown;
        // Cleared on both changes, so each showing of the panel starts with nothing bought.
        bought_ = false;
        if (shown)
            Refresh();
        else
            SetContentShown(false);
    }
}

FightUpgrade* UpgradeOffer::Offered() const { return panelShown_ && !bought_ ? offered_.Get() : nullptr; }

void UpgradeOffer::Show(const Ref<Text>& label, std::string_view text) {
    if (Text* t = label.Get()) t->text.assign(text);
}

void UpgradeOffer::SetContentShown(bool shown) {
    if (GameObject* shownContent = content.Get(); shownContent && shownContent->ActiveSelf() != shown)
        shownContent->SetActive(shown);
}

void UpgradeOffer::Refresh() {
    if (bought_) return;  // it keeps saying what was bought
    const int gems = GameManager::GemAmount();
    affordable_.clear();
    // The discounted price decides who may take part: at 30 percent off, a next level of 100
    // passes with 70 gems. NextUpgradeToBuy then compares the full prices of those left.
    for (const Ref<FightUpgrade>& ref : upgrades_)
        if (FightUpgrade* u = ref.Get(); u && !u->IsMaxed() && OfferPrice(u->NextPrice(), discountPercent) <= gems)
            affordable_.push_back(u);
    FightUpgrade* offer = NextUpgradeToBuy(affordable_);
    offered_ = offer;
    SetContentShown(offer != nullptr);
    if (!offer) return;
    char line[kRoomForText];
    // A title and effect too long for the buffer are cut short, still with a closing null.
    std::snprintf(line, sizeof line, "%s %s", offer->title.c_str(), offer->EffectText(1).c_str());
    Show(titleText, line);
    Show(priceText, NumberToDisplayText(OfferPrice(offer->NextPrice(), discountPercent)));
    Show(fullPriceText, NumberToDisplayText(offer->NextPrice()));
    std::snprintf(line, sizeof line, "-%d%%", discountPercent);
    Show(discountText, line);
    if (Button* button = buyButton.Get()) button->interactable = true;
}

bool UpgradeOffer::Buy() {
    FightUpgrade* offer = Offered();
    if (!offer || offer->IsMaxed()) return false;
    // Bought before the wallet tells of its change, so the offer keeps saying what was bought.
    bought_ = true;
    if (!offer->BuyNextLevel(OfferPrice(offer->NextPrice(), discountPercent))) {
        // Must be cleared first, since Refresh returns at once while it is set.
        bought_ = false;
        Refresh();  // the wallet or the store said no: show what is on offer now
        return false;
    }
    Show(priceText, boughtText);
    Show(fullPriceText, "");
    // Stays off until Refresh puts up an offer at a later showing of the panel.
    if (Button* button = buyButton.Get()) button->interactable = false;
    if (ParticleSystem* effect = boughtVFX.Get()) effect->Play();
    return true;
}

}  // namespace lf
