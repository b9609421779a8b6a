/*
 * Turns a stored level into a bonus on the player's stats. The store holds only the level, and the
 * bonus is worked out from it. Start applies the bonus of all stored levels together, while
 * BuyNextLevel has the game manager take the gems and store the new level before it applies a
 * single step.
 */
#include "shop/fight_upgrade.h"

#include <cmath>
#include <cstdio>

#include "combat/player_controller.h"
#include "flow/game_manager.h"
#include "flow/preference_keys.h"
#include "flow/stored_value.h"
#include "platform/core/world.h"
#include "platform/services/preferences.h"

namespace lf {

LF_REGISTER_COMPONENT(FightUpgrade)

void FightUpgrade::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("stat", stat);
    r.Field("title", title);
    r.Field("unit", unit);
    r.Field("bonusPerLevel", bonusPerLevel, FieldRange::AtLeast(0));
    r.Field("prices", prices, FieldRange::AtLeast(0));
}

const char* FightUpgrade::StoreKey(FightStat stat) {
    switch (stat) {
        case FightStat::PullStrength:
            return prefs::kPullStrengthLevel;
        case FightStat::ThrowStrength:
            return prefs::kThrowStrengthLevel;
        case FightStat::WhipReach:
            break;
    }
    // WhipReach lands here; a return after the switch gives every path a value.
    return prefs::kWhipReachLevel;
}

int FightUpgrade::Level() const { return ReadStoredInt(World::Current()->Prefs(), StoreKey(stat), 0, 0, MaxLevel()); }

int FightUpgrade::NextPrice() const {
    const int level = Level();
    // The current level is the index of the next price: at level 2 the default list gives 600.
    return level < MaxLevel() ? prices[static_cast<size_t>(level)] : 0;
}

std::string FightUpgrade::EffectText(int level) const {
    const float total = bonusPerLevel * static_cast<float>(level);
    char text[48];
    // Whole numbers without decimals, others with as few as they need: "+50%", "+1.5 m", "+0.75 m".
    if (std::fabs(total - std::round(total)) < 1e-4f)
        std::snprintf(text, sizeof text, "+%.0f", total);
    else if (std::fabs(total * 10 - std::round(total * 10)) < 1e-3f)
        std::snprintf(text, sizeof text, "+%.1f", total);
    else
        std::snprintf(text, sizeof text, "+%.2f", total);
    return text + unit;
}

void FightUpgrade::Apply(PlayerController& player, float bonus) const {
    switch (stat) {
        case FightStat::WhipReach:
            player.LengthenWhip(bonus);
            break;
        case FightStat::PullStrength:
            // Percent become a fraction, so a bonus of 50 adds 0.5. It adds to the present value,
            // so applying the same levels twice would count them twice.
            player.pullStrength += bonus / 100;
            break;
        case FightStat::ThrowStrength:
            player.throwStrength += bonus / 100;
            break;
    }
}

void FightUpgrade::Start() {
    const int level = Level();
    if (level == 0) return;
    if (PlayerController* player = PlayerController::Instance())
        Apply(*player, bonusPerLevel * static_cast<float>(level));
}

bool FightUpgrade::BuyNextLevel(int price) {
    const int level = Level();
    if (level >= MaxLevel()) return false;
    GameManager* game = GameManager::Instance();
    if (!game || !game->SpendGems(price, {{StoreKey(stat), level + 1}})) return false;
    // Only the new step, as Start has already applied the earlier levels: at 0.75 a level, 1.5
    // from Start plus 0.75 makes level 3's 2.25.
    if (PlayerController* player = PlayerController::Instance()) Apply(*player, bonusPerLevel);
    return true;
}

}  // namespace lf
