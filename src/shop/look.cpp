#include "shop/look.h"

#include "flow/game_manager.h"
#include "flow/preference_keys.h"
#include "flow/stored_value.h"
#include "platform/core/world.h"
#include "platform/services/preferences.h"
#include "shop/owned_looks.h"
#include "shop/player_look.h"

namespace lf {

LF_REGISTER_COMPONENT(Look)

void Look::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("slot", slot);
    r.Field("id", id);
    r.Field("title", title);
    r.Field("price", price, FieldRange::AtLeast(0));
    r.Field("color", color);
    r.Field("secondColor", secondColor);
}

const char* Look::StoreKey(LookSlot slot) { return slot == LookSlot::Whip ? prefs::kWhipLook : prefs::kOutfitLook; }

std::string Look::WornId(LookSlot slot) { return ReadStoredText(World::Current()->Prefs(), StoreKey(slot), ""); }

bool Look::IsOwned() const { return price == 0 || OwnedLooks::Read(World::Current()->Prefs()).Has(id); }

bool Look::IsWorn() const {
    // A player who never chose wears the free look of the slot.
    const std::string worn = WornId(slot);
    return worn.empty() ? price == 0 : worn == id;
}

void Look::Start() {
    if (IsWorn() && IsOwned()) DressPlayer();
}

bool Look::Buy() {
    if (IsOwned()) return false;
    OwnedLooks owned = OwnedLooks::Read(World::Current()->Prefs());
    owned.Add(id);
    if (!GameManager::SpendGems(price, {{prefs::kOwnedLooks, owned.Text()}, {StoreKey(slot), id}})) return false;
    DressPlayer();
    return true;
}

bool Look::Wear() {
    if (!IsOwned()) return false;
    World::Current()->Prefs().SetString(StoreKey(slot), id);
    DressPlayer();
    return true;
}

void Look::DressPlayer() const {
    PlayerLook* player = World::Current()->FindObjectOfType<PlayerLook>();
    if (!player) return;
    if (slot == LookSlot::Whip)
        player->WearWhip(color);
    else
        player->WearOutfit(color, secondColor);
}

}  // namespace lf
