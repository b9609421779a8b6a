#pragma once
// Which fight upgrade a player buys next. The game manager lists its upgrades best first (the
// one that helps most per level leads); a player takes the best one, but does not save up for
// it while another costs less than half as much: the first in the list whose next level costs at
// most twice the cheapest next level on offer. The autoplayer shops by it, and the fail panel
// offers it.
#include <span>
#include <vector>

namespace lf {

class FightUpgrade;

// None when every upgrade is at its top (or there are none).
[[nodiscard]] FightUpgrade* NextUpgradeToBuy(std::span<FightUpgrade* const> upgrades);

// The level's upgrades in the game manager's order, into `out` (cleared first).
void LevelUpgrades(std::vector<FightUpgrade*>& out);

}  // namespace lf
