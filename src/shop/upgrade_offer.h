#pragma once
// The fail panel's offer: the fight upgrade a player would buy next (NextUpgradeToBuy, among
// those the wallet pays for at the offer's price) at `discountPercent` off, bought with one press
// and saved with the wallet in one write, as the shop's purchases are. Shown while `shownWith`
// (the fail panel) is, over it; hidden when no upgrade is affordable at that price or every one
// is at its top. One offer per showing of the panel: once bought it says so and offers nothing
// more. It follows the wallet while shown (a purchase in the shop opened over the panel).
//
// It lives on an object that is active from the level's start, beside the panel rather than in
// it, so that everything it needs is made then and showing the offer in play allocates nothing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace lf {

class Button;
class FightUpgrade;
class ParticleSystem;
class Text;

class UpgradeOffer : public Component {
    LF_COMPONENT(UpgradeOffer, Component)
public:
    int discountPercent = 30;
    Ref<GameObject> shownWith;  // the fail panel
    Ref<GameObject> content;    // shown only while the panel is and there is an offer
    Ref<Text> titleText;        // "Whip reach +0.75 m"
    Ref<Text> priceText;        // the offer's price; boughtText once bought
    Ref<Text> fullPriceText;    // the shop's price, struck through by the picture
    Ref<Text> discountText;     // "-30%"
    Ref<Button> buyButton;
    Ref<ParticleSystem> boughtVFX;
    std::string boughtText = "Bought";

    // The price at `discountPercent` off, rounded to the nearest gem, never below 0.
    static int OfferPrice(int price, int discountPercent);

    void Reflect(Reflector& r) override;
    void Awake() override;
    void Start() override;
    void Update() override;

    // What is on offer now; null when nothing.
    FightUpgrade* Offered() const;
    // Chooses the offer anew from the wallet and the upgrades, and shows it or hides.
    void Refresh();
    void OnGemsChanged();
    // The button: buys the offer; false when nothing was bought.
    bool Buy();
    void OnBuyPressed() { (void)Buy(); }

private:
    static constexpr size_t kRoomForUpgrades = 8;
    static constexpr size_t kRoomForText = 64;
    void Show(const Ref<Text>& label, std::string_view text);
    void SetContentShown(bool shown);

    std::vector<Ref<FightUpgrade>> upgrades_;  // the level's, found at the start
    std::vector<FightUpgrade*> affordable_;    // scratch of Refresh
    Ref<FightUpgrade> offered_;
    bool panelShown_ = false;
    bool bought_ = false;
};

}  // namespace lf
