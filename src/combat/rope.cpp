/*
 * Registers the component and exposes its two end joints to scene data, without behaviour.
 */
#include "combat/rope.h"

#include "platform/core/field_traits.h"
#include "platform/physics/fixed_joint.h"

namespace lf {

LF_REGISTER_COMPONENT(Rope)

void Rope::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("firstBone", firstBone);
    r.Field("lastBone", lastBone);
}

}  // namespace lf
