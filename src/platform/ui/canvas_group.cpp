/*
 * Combines the CanvasGroup settings that bear on an object by walking from it up through its
 * parents: alphas multiply, while a single false switches interaction or raycasts off.
 */
#include "platform/ui/canvas_group.h"

#include "platform/core/field_traits.h"
#include "platform/core/game_object.h"

namespace lf {

LF_REGISTER_COMPONENT(CanvasGroup)

void CanvasGroup::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("alpha", alpha, FieldRange::Fraction());
    r.Field("interactable", interactable);
    r.Field("blocksRaycasts", blocksRaycasts);
    r.Field("ignoreParentGroups", ignoreParentGroups);
}

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object) {
    Effect e;
    for (const Transform* t = &object.transform(); t; t = t->Parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject().Components()) {
            // A disabled group is skipped whole, so its ignoreParentGroups does not end the walk
            // either.
            if (!c->Alive() || !c->Enabled()) continue;
            const auto* group = ComponentAs<const CanvasGroup>(c.get());
            if (!group) continue;
            e.alpha *= group->alpha;
            e.interactable = e.interactable && group->interactable;
            e.blocksRaycasts = e.blocksRaycasts && group->blocksRaycasts;
            // Acted on only after this object's remaining components, so other groups beside this
            // one still count.
            stop = stop || group->ignoreParentGroups;
        }
        if (stop) break;
    }
    return e;
}

}  // namespace lf
