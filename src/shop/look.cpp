/*
 * Lets the player own and wear looks, where the children of one parent form the set to choose
 * from. The store keeps a worn id for each slot and one list of owned ids, and both are also
 * matched against former ids, so a renamed look stays owned and worn. Buy and Wear store the
 * choice before DressPlayer hands the colours to the player, and Start dresses the player again
 * from the store.
 */
#include "shop/look.h"

#include <algorithm>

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
    r.Field("formerIds", formerIds);
    r.Field("title", title);
    r.Field("price", price, FieldRange::AtLeast(0));
    r.Field("color", color);
    r.Field("secondColor", secondColor);
}

const char* Look::StoreKey(LookSlot slot) { return slot == LookSlot::Whip ? prefs::kWhipLook : prefs::kOutfitLook; }

std::string Look::WornId(LookSlot slot) { return ReadStoredText(World::Current()->Prefs(), StoreKey(slot), ""); }

bool Look::AnswersTo(const std::string& storedId) const {
    return storedId == id || std::find(formerIds.begin(), formerIds.end(), storedId) != formerIds.end();
}

bool Look::SlotHas(const std::string& storedId) const {
    const Transform* all = transform().Parent();
    // With no parent there are no siblings to search, so only this look can answer for the id.
    if (!all) return AnswersTo(storedId);
    for (const Transform* child : all->Children())
        if (const Look* other = child->gameObject().GetComponent<Look>();
            other && other->slot == slot && other->AnswersTo(storedId))
            return true;
    return false;
}

bool Look::IsOwned() const {
    if (price == 0) return true;
    const OwnedLooks owned = OwnedLooks::Read(World::Current()->Prefs());
    if (owned.Has(id)) return true;
    return std::any_of(formerIds.begin(), formerIds.end(),
                       [&](const std::string& former) { return owned.Has(former); });
}

bool Look::IsWorn() const {
    // A player who never chose, or whose stored choice names no look of the game any more,
    // wears the free look of the slot.
    const std::string worn = WornId(slot);
    // An id that no look answers to counts as no choice: a look priced 0 is then worn, one priced
    // 200 is not.
    if (worn.empty() || !SlotHas(worn)) return price == 0;
    return AnswersTo(worn);
}

void Look::Start() {
    if (IsWorn() && IsOwned()) DressPlayer();
}

bool Look::Buy() {
    if (IsOwned()) return false;
    OwnedLooks owned = OwnedLooks::Read(World::Current()->Prefs());
    owned.Add(id);
    // Payment, owned list and worn id go in one call, so a refused payment leaves the look neither
    // owned nor worn.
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
    // Without a player here the stored choice still stands, and Start applies it in a scene that
    // has one.
    if (!player) return;
    if (slot == LookSlot::Whip)
        player->WearWhip(color);
    else
        player->WearOutfit(color, secondColor);
}

}  // namespace lf
