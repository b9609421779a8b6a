/*
 * Delivers pointer presses to scene objects as mouse callbacks. Press casts a ray, picks an object
 * with a live, enabled handler and adds it to held_; BeforeUpdate then sends drags from that list,
 * and Release takes the entry out and sends the up. Handlers run inside these calls and may
 * destroy their own object, so targets are kept as Ref and tested before use.
 */
#include "platform/input/collider_pointer.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"

namespace lf {
namespace {

bool Listens(const GameObject& o) {
    for (const auto& c : o.Components())
        if (c->Alive() && c->Enabled() && ComponentAs<IMouseHandler>(c.get())) return true;
    return false;
}

// Calls `fn` on every enabled handler of the object, while it stays active.
template <class Fn>
void Tell(const Ref<GameObject>& target, Fn&& fn) {
    // The Ref and the component list are read anew on each pass, since the last handler may have
    // destroyed or deactivated the object or changed its components.
    for (size_t i = 0;; ++i) {
        GameObject* o = target.Get();
        if (!o || !o->ActiveInHierarchy() || i >= o->Components().size()) return;
        Component* c = o->Components()[i].get();
        if (!c->Alive() || !c->Enabled()) continue;
        if (auto* h = ComponentAs<IMouseHandler>(c)) fn(*h);
    }
}

}  // namespace

ColliderPointer& ColliderPointer::For(World& world) {
    if (ColliderPointer* m = world.GetModule<ColliderPointer>()) return *m;
    return world.AddModule<ColliderPointer>(world);
}

void ColliderPointer::Press(int pointerId, const Vec2& screen) {
    Release(pointerId);  // a lost release: finish the old press first
    const Camera* camera = Camera::Main();
    if (!camera) return;
    const Ray ray = camera->ScreenPointToRay(screen);
    RaycastHit hit;
    if (!Physics::Raycast(ray.origin, ray.direction, camera->farClipPlane, hit, camera->EventMask()) || !hit.collider)
        return;
    GameObject* target = &hit.collider->gameObject();
    if (!Listens(*target) && hit.rigidbody && Listens(hit.rigidbody->gameObject())) target = &hit.rigidbody->gameObject();
    if (!Listens(*target)) return;
    // One pointer holds an object at a time: a second finger on it is not a second press.
    for (const Held& h : held_)
        if (h.target.Get() == target) return;
    // Stored before OnMouseDown runs, so a handler that asks Pressed or PointerHolding finds this
    // press. The frame number keeps drags out of the press frame: pressed in frame 10, first
    // dragged in frame 11.
    held_.push_back({pointerId, target, world_.clock().frameCount});
    Tell(held_.back().target, [](IMouseHandler& h) { h.OnMouseDown(); });
}

void ColliderPointer::Release(int pointerId) {
    for (size_t i = 0; i < held_.size(); ++i) {
        if (held_[i].pointerId != pointerId) continue;
        // The copy outlives the erase, and erasing first means OnMouseUp handlers can press again
        // without meeting the old entry.
        const Ref<GameObject> target = held_[i].target;
        held_.erase(held_.begin() + static_cast<long>(i));
        Tell(target, [](IMouseHandler& h) { h.OnMouseUp(); });
        return;
    }
}

GameObject* ColliderPointer::Pressed(int pointerId) const {
    for (const Held& h : held_)
        if (h.pointerId == pointerId) return h.target.Get();
    return nullptr;
}

int ColliderPointer::PointerHolding(const GameObject& target) const {
    for (const Held& h : held_)
        if (h.target.Get() == &target) return h.pointerId;
    return -1;
}

void ColliderPointer::BeforeUpdate(float) {
    // Entries whose object is gone are dropped without an OnMouseUp.
    std::erase_if(held_, [](const Held& h) { return !h.target; });
    // By index: a handler may press or release (a replay) while we deliver.
    for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i].pressFrame != world_.clock().frameCount) {
            // Copied because a press or release inside a handler can move or erase the entries.
            const Ref<GameObject> target = held_[i].target;
            Tell(target, [](IMouseHandler& h) { h.OnMouseDrag(); });
        }
}

}  // namespace lf
