#pragma once
// A look the shop sells: an outfit for the player (shirt and trousers) or a colour for the whip.
// Bought once with gems, it is the player's for good and can be worn, or changed for another of
// the slot, freely after. What is owned and what is worn are stored; the worn look of each slot
// dresses the player when a level starts.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/field_traits.h"
#include "platform/core/math.h"

namespace lf {

enum class LookSlot { Outfit, Whip };

class Look : public Component {
    LF_COMPONENT(Look, Component)
public:
    LookSlot slot = LookSlot::Outfit;
    std::string id;  // stored name; letters, digits and '_' only
    // Names the store may hold for this look from before it was renamed or recoloured: owned
    // or worn under one of them, it is owned or worn.
    std::vector<std::string> formerIds;
    std::string title;              // the shop's name for it
    int price = 0;                  // 0: every player has it
    Color color{1, 1, 1, 1};        // the shirt, or the whip
    Color secondColor{1, 1, 1, 1};  // the trousers; the whip's ends

    void Reflect(Reflector& r) override;
    // Dresses the player when this look is the one worn.
    void Start() override;

    bool IsOwned() const;
    bool IsWorn() const;
    // Spends the price and wears the look, the lower total, the look owned and worn in one write
    // of the store. False, and nothing spent, when it is owned already or the wallet is short.
    bool Buy();
    // Wears an owned look (stored at once); false for one not owned.
    bool Wear();

    // The id worn in `slot`, or "" when the player has never chosen.
    static std::string WornId(LookSlot slot);
    // Whether `storedId` names this look, now or formerly.
    bool AnswersTo(const std::string& storedId) const;
    static const char* StoreKey(LookSlot slot);

private:
    void DressPlayer() const;
    // Whether some look of this one's slot answers to `storedId` (its siblings and itself).
    bool SlotHas(const std::string& storedId) const;
};

}  // namespace lf

LF_ENUM_NAMES(lf::LookSlot, "Outfit", "Whip")
