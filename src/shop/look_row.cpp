/*
 * Shows one look in the shop and turns a press into buying or wearing it. Refresh reads what is
 * owned and worn afresh each time, so the row keeps no state of its own about the look. Choose
 * decides by the same ownership test, and its result tells the base class whether to refresh the
 * shop.
 */
#include "shop/look_row.h"

#include "flow/game_manager.h"
#include "platform/core/field_traits.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shop/look.h"
#include "ui/number_format.h"

namespace lf {

LF_REGISTER_COMPONENT(LookRow)

void LookRow::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("look", look);
    r.Field("swatch", swatch);
    r.Field("secondSwatch", secondSwatch);
    r.Field("titleText", titleText);
    r.Field("stateText", stateText);
    r.Field("gemIcon", gemIcon);
    r.Field("button", button);
    r.Method("Press", &LookRow::Press);
}

int LookRow::Price() const {
    const Look* l = look.Get();
    return l && !l->IsOwned() ? l->price : 0;
}

bool LookRow::CanBuy() const {
    const Look* l = look.Get();
    return l && !l->IsOwned() && GameManager::GemAmount() >= l->price;
}

void LookRow::Refresh() {
    const Look* l = look.Get();
    if (!l) return;
    if (Image* i = swatch.Get()) i->color = l->color;
    if (Image* i = secondSwatch.Get()) i->color = l->secondColor;
    if (Text* t = titleText.Get()) t->text = l->title;
    const bool owned = l->IsOwned();
    const bool worn = owned && l->IsWorn();
    if (Text* t = stateText.Get()) t->text = worn ? "Worn" : owned ? "Wear" : NumberToDisplayText(l->price);
    if (GameObject* g = gemIcon.Get()) g->SetActive(!owned);
    // An owned look can be pressed only while it is not worn, an unowned one only while the wallet
    // holds its price.
    SetUsable(button.Get(), owned ? !worn : CanBuy());
    // An owned look has no price left to meet, so "Wear" and "Worn" keep the label's own colour.
    ShowAffordable(stateText.Get(), owned || CanBuy());
}

bool LookRow::Choose() {
    Look* l = look.Get();
    if (!l) return false;
    return l->IsOwned() ? l->Wear() : l->Buy();
}

}  // namespace lf
