#pragma once
// The shop's row for one look: a swatch of its colours, its name, and a button that buys it
// (its price), wears it ("Wear") or shows that it is worn ("Worn").
#include "shop/shop.h"

namespace lf {

class Button;
class Image;
class Look;
class Text;

class LookRow : public ShopRow {
    LF_COMPONENT(LookRow, ShopRow)
public:
    Ref<Look> look;
    Ref<Image> swatch;        // the look's colour
    Ref<Image> secondSwatch;  // its second colour; may be empty
    Ref<Text> titleText;
    Ref<Text> stateText;      // the price, "Wear" or "Worn"
    Ref<GameObject> gemIcon;  // beside a price only
    Ref<Button> button;

    void Reflect(Reflector& r) override;
    void Refresh() override;
    bool Choose() override;
    bool CanBuy() const override;
    int Price() const override;

    void Press() { OnPressed(); }
};

}  // namespace lf
