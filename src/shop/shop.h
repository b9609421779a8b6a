#pragma once
// The shop pop-up: the gem total, a row per fight upgrade and per look, and a close button.
// Every purchase or choice, and every change of the wallet while it is open, refreshes the whole
// pop-up, so each row shows what the wallet can buy now.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace lf {

class Button;
class Text;
class ShopRow;

class Shop : public Component {
    LF_COMPONENT(Shop, Component)
public:
    Ref<Text> gemAmountText;

    void Reflect(Reflector& r) override;
    void Start() override;

    // Shows the stored gem total and brings every row up to date.
    void Refresh();
    // Closes the pop-up.
    void Close();
    // The open shop, if any: tools and the autoplayer look for it.
    static Shop* Open();

private:
    std::vector<ShopRow*> rows_;  // scratch of Refresh
};

// A row of the shop: shows its offer and buys or chooses it when pressed.
class ShopRow : public Component {
    LF_COMPONENT(ShopRow, Component)
public:
    virtual void Refresh() = 0;
    // Buys (or, for an owned look, wears) what the row offers; false when nothing happened.
    virtual bool Choose() = 0;
    // Whether a press of the row would buy something now (affordable and not owned or at top).
    virtual bool CanBuy() const = 0;
    // The gems the row's purchase costs; 0 when there is nothing to buy.
    virtual int Price() const = 0;

protected:
    // Choose from the row's button: refreshes the shop after a purchase.
    void OnPressed();
    // Switches the button on or off, and greys it while off so that the player sees it.
    void SetUsable(Button* button, bool usable);
    // A price the wallet cannot pay shows in red; one it can in the label's own colour.
    void ShowAffordable(Text* price, bool affordable);

private:
    bool colourKept_ = false;
    Color usableColour_{1, 1, 1, 1};
    bool priceColourKept_ = false;
    Color priceColour_{1, 1, 1, 1};
};

}  // namespace lf
