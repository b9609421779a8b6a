#pragma once
// The shop's row for one fight upgrade: "Lv. 2/5", the effect now and after the next level
// ("+1.5 m > +2.25 m"), and the next level's price on its buy button ("MAX" at the top). The
// button works only while the wallet holds the price.
#include "shop/shop.h"

namespace lf {

class Button;
class FightUpgrade;
class Text;

class UpgradeRow : public ShopRow {
    LF_COMPONENT(UpgradeRow, ShopRow)
public:
    Ref<FightUpgrade> upgrade;
    Ref<Text> titleText;
    Ref<Text> levelText;
    Ref<Text> effectText;
    Ref<Text> priceText;
    Ref<Button> buyButton;

    void Reflect(Reflector& r) override;
    void Refresh() override;
    bool Choose() override;
    bool CanBuy() const override;
    int Price() const override;

    void Buy() { OnPressed(); }
};

}  // namespace lf
