/*
 * Passes a body part's first contact with a "Ground" object on to the owning character's event,
 * which Awake reaches through the parents.
 */
#include "combat/ground_detector.h"

#include "platform/core/field_traits.h"
#include "platform/physics/collision.h"

namespace lf {

LF_REGISTER_COMPONENT(GroundDetector)

void GroundDetector::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.State("rHandler", rHandler);
}

void GroundDetector::Awake() { rHandler = gameObject().GetComponentInParent<ICharacterController>(); }

void GroundDetector::OnCollisionEnter(const Collision& collision) {
    if (!collision.CompareTag("Ground")) return;
    ICharacterController* handler = rHandler.Get();
    if (!handler) return;
    // Fetched anew for each contact and held by reference, so handlers added or replaced since the
    // last one are the ones that run.
    Event& onGround = handler->OnGroundDetectedEvent();
    if (onGround.HasSubscribers()) onGround.Invoke();
}

}  // namespace lf
