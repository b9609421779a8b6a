/*
 * Guards the start of a scene against too many overlapping bodies. CheckStartingOverlaps turns the
 * objects into one world-space box per body, counts the pairs whose boxes meet and whose layers
 * and descriptions let them pair, and returns a failure naming the busiest body once the count
 * passes the limit. The list of boxes is the only state handed from one stage to the next: the
 * count drops entries from it and sorts it, so indices into it do not survive that call.
 */
#include "platform/physics/starting_overlaps.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

#include "platform/core/game_object.h"
#include "platform/core/object_path.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/rigidbody.h"

namespace lf {

namespace {

// Bullet's boxes carry a collision margin and grow as bodies move: ours are a little larger.
constexpr float kSlack = 0.1f;

bool SwitchedOn(const Component& c) { return c.Enabled() && c.gameObject().ActiveInHierarchy(); }

// The first switched-on Rigidbody on `o` or a parent: the body its solid colliders join.
const Rigidbody* BodyAbove(const GameObject& o) {
    // The walk starts at the object itself, and a switched-off Rigidbody does not end it: the
    // search goes on to the parents.
    for (const Transform* t = &o.transform(); t; t = t->Parent())
        if (const auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && SwitchedOn(*rb)) return rb;
    return nullptr;
}

// Id of the nearest switched-on CharacterMover on the object or above it, or 0 when there is none.
std::uint32_t CharacterGroupAbove(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->Parent())
        if (const auto* m = t->gameObject().GetComponent<CharacterMover>(); m && SwitchedOn(*m)) return m->CreationId();
    return 0;
}

// Grows [min, max] by the world box of the collider's shape.
void AddColliderBox(const Collider& c, Vec3& min, Vec3& max) {
    const Transform& t = c.transform();
    const ShapeDesc s = c.Shape(t.LossyScale());
    Vec3 lo{0}, hi{0};
    switch (s.kind) {
        case ShapeDesc::Kind::Box:
            lo = -s.halfExtents, hi = s.halfExtents;
            break;
        case ShapeDesc::Kind::Sphere:
            lo = Vec3(-s.radius), hi = Vec3(s.radius);
            break;
        case ShapeDesc::Kind::Capsule: {
            Vec3 half(s.radius);
            // Height counts the round ends: radius 0.5 and height 2 reach 1 along the axis, while
            // height 0.6 still reaches 0.5, a plain sphere. The clamp keeps the direction a valid
            // vector index.
            half[std::clamp(s.direction, 0, 2)] = std::max(s.radius, s.height / 2);
            lo = -half, hi = half;
            break;
        }
        case ShapeDesc::Kind::Mesh:
            // Without vertices both corners stay at zero, so the box is only the slack around the
            // collider's centre.
            if (s.vertices.empty()) break;
            lo = hi = s.vertices.front();
            for (const Vec3& v : s.vertices) lo = glm::min(lo, v), hi = glm::max(hi, v);
            break;
    }
    const Quat rotation = t.Rotation();
    const glm::mat3 turn = glm::mat3_cast(rotation);
    // Absolute values of the rotation turn half extents into the reach along each world axis. A
    // box of half extents 1 turned 45 degrees about Y reaches 0.707 + 0.707 = 1.414 on X and Z.
    glm::mat3 reach;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) reach[i][j] = std::abs(turn[i][j]);
    // The second term matters for a mesh whose vertices are not centred on its origin; for the
    // other shapes it is zero.
    const Vec3 centre = t.TransformPoint(c.Center()) + rotation * ((lo + hi) * 0.5f);
    const Vec3 half = reach * ((hi - lo) * 0.5f) + Vec3(kSlack);
    min = glm::min(min, centre - half);
    max = glm::max(max, centre + half);
}

StartingBody EmptyBody(const GameObject& o) {
    StartingBody b;
    b.object = &o;
    // An inside-out box: the first collider added replaces both corners, and a body that gets none
    // keeps min above max, which StartingBodiesOf looks for at its end.
    b.min = Vec3(std::numeric_limits<float>::infinity());
    b.max = -b.min;
    return b;
}

// Skips `axis`, which the sweep has already settled. Boxes that merely touch count as overlapping.
bool Overlap(const StartingBody& a, const StartingBody& b, int axis) {
    for (int k = 0; k < 3; ++k)
        if (k != axis && (a.min[k] > b.max[k] || b.min[k] > a.max[k])) return false;
    return true;
}

}  // namespace

std::vector<StartingBody> StartingBodiesOf(std::span<const std::unique_ptr<GameObject>> objects) {
    std::vector<StartingBody> bodies;
    // Holds indices, not pointers, because the vector may move its elements as it grows.
    std::unordered_map<const Rigidbody*, std::size_t> bodyOf;
    // First the bodies, then the colliders: solid ones join their body's box, the others
    // (triggers, movers, colliders without a body) are bodies of their own.
    for (const auto& o : objects)
        for (const auto& comp : o->Components())
            if (const auto* rb = ComponentAs<Rigidbody>(comp.get()); rb && SwitchedOn(*rb)) {
                StartingBody b = EmptyBody(*o);
                b.desc = rb->Describe();
                b.desc.characterGroup = CharacterGroupAbove(*o);
                bodyOf.emplace(rb, bodies.size());
                bodies.push_back(std::move(b));
            }
    for (const auto& o : objects)
        for (const auto& comp : o->Components()) {
            const auto* c = ComponentAs<Collider>(comp.get());
            if (!c || !SwitchedOn(*c)) continue;
            const bool mover = ComponentAs<CharacterMover>(c) != nullptr;
            const Rigidbody* rb = mover ? nullptr : BodyAbove(*o);
            if (rb && !c->IsTrigger()) {
                // A Rigidbody found on a parent must belong to `objects` too, or at() throws.
                StartingBody& b = bodies[bodyOf.at(rb)];
                AddColliderBox(*c, b.min, b.max);
                continue;
            }
            StartingBody b = EmptyBody(*o);
            // A trigger riding on a body counts as kinematic even when that body is dynamic.
            b.desc.motion = mover || rb ? MotionType::Kinematic : MotionType::Static;
            b.desc.trigger = !mover && c->IsTrigger();
            b.desc.mover = mover;
            b.desc.layer = o->layer;
            b.desc.owner = rb ? bodies[bodyOf.at(rb)].desc.owner : 0;
            // A mover's own id is what CharacterGroupAbove finds for bodies beneath it, so both
            // carry the same group.
            b.desc.characterGroup = mover ? c->CreationId() : CharacterGroupAbove(*o);
            AddColliderBox(*c, b.min, b.max);
            bodies.push_back(std::move(b));
        }
    // A body without a solid part is a point to the broadphase, and still pairs.
    for (StartingBody& b : bodies)
        if (!(b.min.x <= b.max.x)) {
            const Vec3 at = b.object->transform().Position();
            b.min = at - Vec3(kSlack), b.max = at + Vec3(kSlack);
        }
    return bodies;
}

StartingOverlaps CountStartingOverlaps(std::vector<StartingBody>& bodies, const LayerMatrix& layers,
                                       std::size_t limit) {
    // A body so far out that its box is no number meets nothing.
    std::erase_if(bodies, [](const StartingBody& b) { return !(math::IsFinite(b.min) && math::IsFinite(b.max)); });
    StartingOverlaps out;
    if (bodies.size() < 2) return out;
    // Swept along the axis on which the bodies spread widest: a tall column of boxes is not
    // gone over pair by pair.
    Vec3 lowest(std::numeric_limits<float>::max()), highest(std::numeric_limits<float>::lowest());
    // min + max is twice the centre, which serves as well for comparing spreads.
    for (const StartingBody& b : bodies) {
        lowest = glm::min(lowest, b.min + b.max);
        highest = glm::max(highest, b.min + b.max);
    }
    const Vec3 spread = highest - lowest;
    const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
    std::sort(bodies.begin(), bodies.end(),
              [axis](const StartingBody& a, const StartingBody& b) { return a.min[axis] < b.min[axis]; });
    std::vector<std::size_t> pairsOf(bodies.size(), 0);
    for (std::size_t i = 0; i < bodies.size() && out.pairs <= limit; ++i) {
        const StartingBody& a = bodies[i];
        // Sorted by min, so the first body starting past a's end rules out all later ones: if a
        // ends at 1 and the next start at 0.5, 1.0 and 1.2, two are tested.
        for (std::size_t j = i + 1; j < bodies.size() && bodies[j].min[axis] <= a.max[axis]; ++j) {
            const StartingBody& b = bodies[j];
            if (!Overlap(a, b, axis) || !layers.Collides(a.desc.layer & 31, b.desc.layer & 31) ||
                !BodiesPair(a.desc, b.desc))
                continue;
            ++pairsOf[i];
            ++pairsOf[j];
            // Leaves only the inner loop; the outer condition then ends the sweep, at 20001 pairs
            // for a limit of 20000.
            if (++out.pairs > limit) break;
        }
    }
    // At least two entries exist here. With no pairs at all, the first body is named with a count
    // of 0.
    const auto busiest = std::max_element(pairsOf.begin(), pairsOf.end());
    out.busiest = bodies[static_cast<std::size_t>(busiest - pairsOf.begin())].object;
    out.busiestPairs = *busiest;
    return out;
}

Result<> CheckStartingOverlaps(std::span<const std::unique_ptr<GameObject>> objects, const LayerMatrix& layers) {
    std::vector<StartingBody> bodies = StartingBodiesOf(objects);
    const StartingOverlaps found = CountStartingOverlaps(bodies, layers, kMaxStartingPairs);
    if (found.pairs <= kMaxStartingPairs) return {};
    // The message says "at least" because counting stopped early. `busiest` is set, since passing
    // the limit takes at least one pair.
    return Failure("", ObjectPath(*found.busiest), "",
                   "its body overlaps at least " + std::to_string(found.busiestPairs) +
                       " others where the scene starts, and in all more than " + std::to_string(kMaxStartingPairs) +
                       " pairs of bodies do, the most a scene may start with: spread them out");
}

}  // namespace lf
