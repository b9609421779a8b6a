// Which colliders the navigation mesh is built from: solid, static, enabled and tagged "Ground".
#include "platform/core/world.h"
#include "platform/nav/nav_module.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace lf {

void NavModule::GatherGround(const World& world, TriangleSoup& out) {
    std::vector<Collider*> colliders;
    for (const auto& o : world.Objects()) {
        if (!o->Alive() || !o->ActiveInHierarchy() || !o->CompareTag("Ground")) continue;
        // Anything moved by a body (its own or a parent's) is no floor to plan on.
        if (o->GetComponentInParent<Rigidbody>(true)) continue;
        colliders.clear();
        o->GetComponents<Collider>(colliders);
        for (const Collider* c : colliders)
            if (c->Enabled() && !c->IsTrigger()) c->GetWorldTriangles(out.vertices, out.indices);
    }
}

}  // namespace lf
