/*
 * Destroys its own object on a trigger contact, whatever collider caused it.
 */
#include "level_props/destroy_on_trigger.h"

#include "platform/core/world.h"

namespace lf {

LF_REGISTER_COMPONENT(DestroyOnTrigger)

void DestroyOnTrigger::OnTriggerEnter(Collider&) { gameObject().GetWorld()->Destroy(&gameObject()); }

}  // namespace lf
