#include "flow/apponent_manager.h"

#include <algorithm>
#include <string>

#include "platform/core/field_traits.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace lf {

LF_REGISTER_COMPONENT(ApponentManager)

void ApponentManager::Reflect(Reflector& r) {
    Super::Reflect(r);
    // Built from the children at creation, so the scene does not set it.
    r.State("apponents", apponents);
}

void ApponentManager::Awake() { BuildList(); }

void ApponentManager::BuildList() {
    apponents.clear();
    std::string skipped;
    for (Transform* child : transform().Children()) {
        // The child's own object only, not its descendants.
        if (ICharacterController* c = child->gameObject().GetComponent<ICharacterController>()) {
            apponents.emplace_back(c);
        } else {
            skipped += (skipped.empty() ? "" : ", ") + child->gameObject().name;
        }
    }
    // A roster entry without a character is a scene fault we tolerate: it still counts as a
    // head for the HUD and the win test, but it is never drawn as a destination.
    if (!skipped.empty())
        Log::Warning("ApponentManager \"" + gameObject().name + "\": children without an ICharacterController are left out of apponents: " +
                     skipped);
}

Transform* ApponentManager::GetRandomApponent() {
    if (apponents.empty()) return nullptr;
    const int index = Random::Range(0, static_cast<int>(apponents.size()));
    ICharacterController* c = apponents[static_cast<size_t>(index)].Get();
    return c ? c->HipTransform() : nullptr;
}

bool ApponentManager::Remove(const ICharacterController* character) {
    const auto it = std::find_if(apponents.begin(), apponents.end(),
                                 [&](const Ref<ICharacterController>& r) { return r.Get() == character; });
    if (it == apponents.end()) return false;
    apponents.erase(it);
    return true;
}

int ApponentManager::OpponentsInPlay() const { return std::max(0, transform().ChildCount() - 1); }

}  // namespace lf
