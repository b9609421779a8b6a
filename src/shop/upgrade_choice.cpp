/*
 * Picks the next upgrade in two passes: the first finds the lowest next price, the second the
 * first upgrade within twice that.
 */
#include "shop/upgrade_choice.h"

#include "platform/core/world.h"
#include "shop/fight_upgrade.h"

namespace lf {

FightUpgrade* NextUpgradeToBuy(std::span<FightUpgrade* const> upgrades) {
    int cheapest = -1;
    for (const FightUpgrade* u : upgrades)
        if (!u->IsMaxed() && (cheapest < 0 || u->NextPrice() < cheapest)) cheapest = u->NextPrice();
    if (cheapest < 0) return nullptr;
    // With next prices 90, 50 and 40 the limit is 80, so the 50 is taken although 40 is cheaper.
    for (FightUpgrade* u : upgrades)
        if (!u->IsMaxed() && u->NextPrice() <= 2 * cheapest) return u;
    return nullptr;
}

void LevelUpgrades(std::vector<FightUpgrade*>& out) {
    out.clear();
    if (GameObject* all = World::Current()->Find("GameManager/Upgrades"))
        all->GetComponentsInChildren<FightUpgrade>(out);
}

}  // namespace lf
