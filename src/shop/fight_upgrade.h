#pragma once
// One upgrade of the player's fight, bought with gems in the shop, a level at a time: each
// level adds `bonusPerLevel` to the stat it names and costs the next entry of `prices`. The
// levels bought are stored; every level scene applies them to the player when it starts, and a
// purchase during a level applies its step at once.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_traits.h"

namespace lf {

class PlayerController;

enum class FightStat {
    WhipReach,      // metres added to the whip's reach
    PullStrength,   // percent faster pull of a captive to the hold point
    ThrowStrength,  // percent harder throw
};

class FightUpgrade : public Component {
    LF_COMPONENT(FightUpgrade, Component)
public:
    FightStat stat = FightStat::WhipReach;
    std::string title = "Whip reach";  // the shop's name for it
    std::string unit = " m";           // written after the number
    float bonusPerLevel = 0.75f;
    // Price of each level in order; their count is the number of levels.
    std::vector<int> prices{150, 300, 600, 1200, 2400};

    void Reflect(Reflector& r) override;
    // Applies the stored levels to the level's player.
    void Start() override;

    int MaxLevel() const { return static_cast<int>(prices.size()); }
    // The stored level, 0 to MaxLevel.
    int Level() const;
    bool IsMaxed() const { return Level() >= MaxLevel(); }
    // The price of the next level; 0 when there is none.
    int NextPrice() const;
    // What `level` levels add in all, as the shop shows it: "+1.5 m", "+50%".
    std::string EffectText(int level) const;
    // Buys the next level for `price` gems (its price, or less on an offer) in one write of the
    // store; the player gets the step at once. False, and nothing spent, when the upgrade is at
    // its top or the wallet holds less than `price`.
    bool BuyNextLevel(int price);

    // The store key of a stat's level.
    static const char* StoreKey(FightStat stat);

private:
    void Apply(PlayerController& player, float bonus) const;
};

}  // namespace lf

LF_ENUM_NAMES(lf::FightStat, "WhipReach", "PullStrength", "ThrowStrength")
