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

void Shop::Start() { Refresh(); }

void Shop::Refresh() {
    if (Text* t = gemAmountText.Get()) t->text = NumberToDisplayText(GameManager::GemAmount());
    rows_.clear();
    gameObject().GetComponentsInChildren<ShopRow>(rows_);
    for (ShopRow* row : rows_) row->Refresh();
}

void Shop::Close() { gameObject().GetWorld()->Destroy(&gameObject()); }

Shop* Shop::Open() { return World::Current()->FindObjectOfType<Shop>(); }

void ShopRow::OnPressed() {
    if (!Choose()) return;
    if (Shop* shop = gameObject().GetComponentInParent<Shop>()) shop->Refresh();
}

}  // namespace lf

namespace lf {

void ShopRow::SetUsable(Button* button, bool usable) {
    if (!button) return;
    button->interactable = usable;
    Image* image = button->GetComponent<Image>();
    if (!image) return;
    if (!colourKept_) {
        usableColour_ = image->color;
        colourKept_ = true;
    }
    constexpr float kGrey = 0.4f;
    image->color = usable ? usableColour_
                          : Color{usableColour_.r * kGrey + 0.15f, usableColour_.g * kGrey + 0.15f,
                                  usableColour_.b * kGrey + 0.15f, usableColour_.a};
}

}  // namespace lf
