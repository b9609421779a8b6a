#include "level_props/road_mover.h"

#include "platform/core/field_traits.h"
#include "platform/core/transform.h"
#include "platform/physics/collider.h"

namespace lf {

LF_REGISTER_COMPONENT(RoadMover)

void RoadMover::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("direction", direction);
    r.Field("speed", speed);
    r.Field("restartZ", restartZ);
}

// The direction is not normalised, so its length multiplies the speed: (0, 0, -2) at 1.5 moves 3
// units a step.
void RoadMover::FixedUpdate() {
    Transform& t = transform();
    // Along the object's own axes, as seen from its parent.
    t.SetLocalPosition(t.LocalPosition() + t.LocalRotation() * (direction * speed));
}

void RoadMover::OnTriggerEnter(Collider& other) {
    if (!other.CompareTag("StartPos")) return;
    // Back to the belt's far end in its own lane: pieces side by side stay side by side.
    Transform& t = transform();
    const Vec3 p = t.LocalPosition();
    t.SetLocalPosition(Vec3(p.x, p.y, restartZ));
}

}  // namespace lf
