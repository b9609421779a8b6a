#include "flow/opponent_manager.h"

#include <algorithm>
#include <string>

#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace lf {

LF_REGISTER_COMPONENT(OpponentManager)

void OpponentManager::Reflect(Reflector& r) {
    Super::Reflect(r);
    // Built from the children at creation, so the scene does not set it.
    r.State("opponents", opponents);
}

void OpponentManager::Awake() { BuildList(); }

void OpponentManager::BuildList() {
    opponents.clear();
    std::string skipped;
    for (Transform* child : transform().Children()) {
        // The child's own object only, not its descendants.
        if (ICharacterController* c = child->gameObject().GetComponent<ICharacterController>()) {
            opponents.emplace_back(c);
        } else {
            skipped += (skipped.empty() ? "" : ", ") + child->gameObject().name;
        }
    }
    // A roster entry without a character is a scene fault we tolerate: it still counts as a
    // head for the HUD and the win test, but it is never drawn as a destination.
    if (!skipped.empty())
        Log::Warning("OpponentManager \"" + gameObject().name + "\": children without an ICharacterController are left out of opponents: " +
                     skipped);
}

Transform* OpponentManager::GetRandomOpponent() {
    if (opponents.empty()) return nullptr;
    const int index = Random::Range(0, static_cast<int>(opponents.size()));
    ICharacterController* c = opponents[static_cast<size_t>(index)].Get();
    return c ? c->HipTransform() : nullptr;
}

Transform* OpponentManager::GetRandomOpponentBut(const ICharacterController& asker) {
    const auto listed = std::find_if(opponents.begin(), opponents.end(),
                                     [&](const Ref<ICharacterController>& r) { return r.Get() == &asker; });
    const int others = static_cast<int>(opponents.size()) - (listed != opponents.end() ? 1 : 0);
    if (others <= 0) return nullptr;
    // One draw over the others: the asker's place is skipped.
    int index = Random::Range(0, others);
    if (listed != opponents.end() && index >= listed - opponents.begin()) ++index;
    ICharacterController* c = opponents[static_cast<size_t>(index)].Get();
    return c ? c->HipTransform() : nullptr;
}

bool OpponentManager::Remove(const ICharacterController* character) {
    const auto it = std::find_if(opponents.begin(), opponents.end(),
                                 [&](const Ref<ICharacterController>& r) { return r.Get() == character; });
    if (it == opponents.end()) return false;
    opponents.erase(it);
    return true;
}

int OpponentManager::OpponentsInPlay() const { return std::max(0, transform().ChildCount() - 1); }

}  // namespace lf
