/*
 * Keeps the open shop in step with the wallet and gives its rows their shared colouring of buttons
 * and prices. A change of gems, or a press for which Choose returns true, leads to Shop::Refresh,
 * which rewrites the total and refreshes the rows beneath it. The rows in turn pass their button
 * and price label to SetUsable and ShowAffordable, which remember the original colours on first
 * use.
 */
#include "shop/shop.h"

#include "flow/game_manager.h"
#include "platform/core/field_traits.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/number_format.h"

namespace lf {

LF_REGISTER_COMPONENT(Shop)
LF_REGISTER_ABSTRACT(ShopRow)

void Shop::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("gemAmountText", gemAmountText);
    r.Method("Close", &Shop::Close);
    r.Method("Refresh", &Shop::Refresh);
}

void Shop::Start() {
    // Gems won, spent on the fail panel's offer or counted in while the pop-up is open.
    if (GameManager* game = GameManager::Instance()) game->OnGemsChanged.Add<&Shop::Refresh>(this);
    Refresh();
}

void Shop::Refresh() {
    if (Text* t = gemAmountText.Get()) t->text = NumberToDisplayText(GameManager::GemAmount());
    // Gathered anew each time, so no row pointer from an earlier refresh is followed.
    rows_.clear();
    gameObject().GetComponentsInChildren<ShopRow>(rows_);
    for (ShopRow* row : rows_) row->Refresh();
}

void Shop::Close() { gameObject().GetWorld()->Destroy(&gameObject()); }

Shop* Shop::Open() { return World::Current()->FindObjectOfType<Shop>(); }

void ShopRow::OnPressed() {
    if (!Choose()) return;
    // Wearing an owned look costs no gems, yet the row worn before must change from "Worn" to
    // "Wear".
    if (Shop* shop = gameObject().GetComponentInParent<Shop>()) shop->Refresh();
}

}  // namespace lf

namespace lf {

void ShopRow::SetUsable(Button* button, bool usable) {
    if (!button) return;
    button->interactable = usable;
    Image* image = button->GetComponent<Image>();
    if (!image) return;
    // Kept before the first greying; taken later, it could be the grey itself.
    if (!colourKept_) {
        usableColour_ = image->color;
        colourKept_ = true;
    }
    // Off is a plain dark grey of the colour's lightness: a dimmed green still reads as "buy".
    const float lightness = 0.3f * usableColour_.r + 0.59f * usableColour_.g + 0.11f * usableColour_.b;
    // Runs from 0.12 for black to 0.62 for white; pure green gives 0.12 + 0.5 * 0.59 = 0.415.
    const float grey = 0.12f + 0.5f * lightness;
    image->color = usable ? usableColour_ : Color{grey, grey, grey, usableColour_.a};
}

void ShopRow::ShowAffordable(Text* price, bool affordable) {
    if (!price) return;
    if (!priceColourKept_) {
        priceColour_ = price->color;
        priceColourKept_ = true;
    }
    static constexpr Color kTooDear{1.0f, 0.36f, 0.32f, 1};
    price->color = affordable ? priceColour_ : Color{kTooDear.r, kTooDear.g, kTooDear.b, priceColour_.a};
}

}  // namespace lf
