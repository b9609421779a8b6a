/*
 * Builds Bullet shapes, body settings and constraints from the plain descriptions. BuildShapeSet
 * makes a shape per part through BuildOne and keeps in one ShapeSet whatever those shapes point
 * into; ResizeShapeSet later rebuilds primitives in place, using the same size formulas.
 * ApplyMotion and ApplyCcd take the built shape to set a body's mass, flags and sweeping.
 * BuildConstraint derives both joint frames from the bodies' current poses and passes the drive on
 * to ApplyDrive, which can also be called later to change it.
 */
#include "platform/physics/bullet_internal.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace lf::bullet {

namespace {

// Bullet follows the indices without checking them, so one that is negative or past the last
// vertex must be caught here. Seven indices are refused as well, since they do not make whole
// triangles.
bool MeshUsable(const ShapeDesc& s) {
    if (s.vertices.empty() || s.indices.size() < 3 || s.indices.size() % 3 != 0) return false;
    for (int i : s.indices)
        if (i < 0 || static_cast<size_t>(i) >= s.vertices.size()) return false;
    for (const Vec3& v : s.vertices)
        if (!math::IsFinite(v)) return false;
    return true;
}

// Checks every size whatever the kind, so a sphere with a broken height is refused too.
bool SizesFinite(const ShapeDesc& s) {
    return math::IsFinite(s.halfExtents) && std::isfinite(s.radius) && std::isfinite(s.height);
}

// Returns null when the part cannot be built. On success `radius` is the reach of the shape from
// its own origin, and a static mesh also leaves its data in `set`.
std::unique_ptr<btCollisionShape> BuildOne(const ShapeDesc& s, bool movable, ShapeSet& set, float& radius) {
    if (!SizesFinite(s)) {
        Log::Error("Physics: a collider's size is not a finite number; it collides as nothing");
        return nullptr;
    }
    switch (s.kind) {
        case ShapeDesc::Kind::Box: {
            // The floor keeps a flat box from having zero thickness: (-2, 0, 1) becomes (2, 0.001,
            // 1). The radius is the distance to a corner.
            const Vec3 h = glm::max(glm::abs(s.halfExtents), Vec3(1e-3f));
            radius = glm::length(h);
            return std::make_unique<btBoxShape>(ToBt(h));
        }
        case ShapeDesc::Kind::Sphere:
            radius = std::max(std::fabs(s.radius), 1e-3f);
            return std::make_unique<btSphereShape>(radius);
        case ShapeDesc::Kind::Capsule: {
            const float r = std::max(std::fabs(s.radius), 1e-3f);
            // Bullet wants the height of the cylinder without its caps. Height 2 with radius 0.5
            // gives a cylinder of 1 and a reach of 1; a height below twice the radius gives 0,
            // which is a sphere.
            const float cylinder = std::max(0.0f, std::fabs(s.height) - 2 * r);
            radius = r + cylinder * 0.5f;
            if (s.direction == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (s.direction == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
        case ShapeDesc::Kind::Mesh: {
            if (!MeshUsable(s)) return nullptr;
            radius = 0;
            for (const Vec3& v : s.vertices) radius = std::max(radius, glm::length(v));
            if (movable) {
                auto hull = std::make_unique<btConvexHullShape>();
                // Passing false puts off the bounds update, which is then done once for all
                // points.
                for (const Vec3& v : s.vertices) hull->addPoint(ToBt(v), false);
                hull->recalcLocalAabb();
                return hull;
            }
            // Bullet keeps raw pointers to these numbers instead of copying them. When the outer
            // vector grows it moves the inner ones, and a moved vector keeps its buffer, so the
            // pointers handed out earlier stay good.
            auto& verts = set.meshVertices.emplace_back();
            verts.reserve(s.vertices.size() * 3);
            for (const Vec3& v : s.vertices) {
                verts.push_back(v.x);
                verts.push_back(v.y);
                verts.push_back(v.z);
            }
            auto& idx = set.meshIndices.emplace_back(s.indices);
            auto array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(idx.size() / 3), idx.data(), static_cast<int>(3 * sizeof(int)),
                static_cast<int>(s.vertices.size()), verts.data(), static_cast<int>(3 * sizeof(btScalar)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
            // The mesh shape refers to this array, so the set has to own it for as long as the
            // shape lives.
            set.meshes.push_back(std::move(array));
            return shape;
        }
    }
    return nullptr;
}

bool IsIdentity(const BodyPart& p) {
    if (!math::IsFinite(p.position) || !math::IsFinite(p.rotation)) return false;
    // The absolute value is needed because q and -q are the same rotation, so w may be 1 or -1.
    return glm::length(p.position) < 1e-6f && std::fabs(std::fabs(p.rotation.w) - 1.0f) < 1e-6f;
}

}  // namespace

// A single part at the body's origin becomes the root itself, without the cost of a compound.
// Anything else gets a compound, even an empty part list, whose bounding radius then ends at the
// 0.001 floor.
std::shared_ptr<ShapeSet> BuildShapeSet(const std::vector<BodyPart>& parts, bool movable) {
    auto set = std::make_shared<ShapeSet>();
    bool firstFailed = false;
    if (parts.size() == 1 && IsIdentity(parts[0])) {
        float r = 0.5f;
        if (auto one = BuildOne(parts[0].shape, movable, *set, r)) {
            set->root = one.get();
            set->boundingRadius = r;
            set->shapes.push_back(std::move(one));
            return set;
        }
        // Remembered so that the loop below does not try the same part again and log its error
        // twice.
        firstFailed = true;
    }
    // Several parts, an offset part or an unusable one: a compound whose child i is part i.
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(parts.size()));
    float bound = 0;
    for (const BodyPart& p : parts) {
        float r = 0;
        std::unique_ptr<btCollisionShape> child = firstFailed ? nullptr : BuildOne(p.shape, movable, *set, r);
        // The empty shape holds the place, so that child indices still match part indices.
        if (!child) child = std::make_unique<btEmptyShape>();
        // A part with a broken position or rotation sits at the body's origin; a rotation of
        // near-zero length could not be normalised.
        const bool placed = math::IsFinite(p.position) && math::IsFinite(p.rotation) && glm::length(p.rotation) > 1e-6f;
        compound->addChildShape(placed ? ToBt(p.position, glm::normalize(p.rotation)) : btTransform::getIdentity(),
                                child.get());
        // A part 2 away with a reach of 0.5 needs a bound of 2.5.
        bound = std::max(bound, (placed ? glm::length(p.position) : 0.0f) + r);
        set->shapes.push_back(std::move(child));
    }
    set->compound = true;
    set->root = compound.get();
    set->boundingRadius = std::max(bound, 1e-3f);
    // The compound goes in last, after its children; ResizeShapeSet counts on that order.
    set->shapes.push_back(std::move(compound));
    return set;
}

namespace {

// Whether `shape` is the primitive BuildOne makes of `s` (an empty child, a failed size or a
// mesh never is: those are built anew).
bool ResizablePrimitive(const btCollisionShape* shape, const ShapeDesc& s) {
    if (!shape || !SizesFinite(s)) return false;
    switch (s.kind) {
        case ShapeDesc::Kind::Box: return shape->getShapeType() == BOX_SHAPE_PROXYTYPE;
        case ShapeDesc::Kind::Sphere: return shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE;
        case ShapeDesc::Kind::Capsule:
            // The type is tested first so that the cast is valid. A capsule's axis is fixed when
            // it is constructed, and directions other than 0 and 2 count as y, as in BuildOne.
            return shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE &&
                   static_cast<const btCapsuleShape*>(shape)->getUpAxis() == (s.direction == 0 || s.direction == 2 ? s.direction : 1);
        case ShapeDesc::Kind::Mesh: return false;
    }
    return false;
}

// Builds the primitive of `s` again in the storage of `shape`, exactly as BuildOne would.
void RebuildPrimitive(btCollisionShape* shape, const ShapeDesc& s, float& radius) {
    switch (s.kind) {
        case ShapeDesc::Kind::Box: {
            const Vec3 h = glm::max(glm::abs(s.halfExtents), Vec3(1e-3f));
            radius = glm::length(h);
            auto* box = static_cast<btBoxShape*>(shape);
            // Destroyed and constructed again at the same address, because compounds and bodies
            // hold pointers to the shape.
            box->~btBoxShape();
            new (box) btBoxShape(ToBt(h));
            return;
        }
        case ShapeDesc::Kind::Sphere: {
            radius = std::max(std::fabs(s.radius), 1e-3f);
            auto* sphere = static_cast<btSphereShape*>(shape);
            sphere->~btSphereShape();
            new (sphere) btSphereShape(radius);
            return;
        }
        case ShapeDesc::Kind::Capsule: {
            const float r = std::max(std::fabs(s.radius), 1e-3f);
            const float cylinder = std::max(0.0f, std::fabs(s.height) - 2 * r);
            radius = r + cylinder * 0.5f;
            auto* capsule = static_cast<btCapsuleShape*>(shape);
            capsule->~btCapsuleShape();
            // The X and Z capsules add no data members to btCapsuleShape, so each variant fits the
            // same storage.
            if (s.direction == 0) new (capsule) btCapsuleShapeX(r, cylinder);
            else if (s.direction == 2) new (capsule) btCapsuleShapeZ(r, cylinder);
            else new (capsule) btCapsuleShape(r, cylinder);
            return;
        }
        case ShapeDesc::Kind::Mesh: return;
    }
}

// The same test BuildShapeSet uses to place a child; passing it means the rotation can be
// normalised.
bool Placed(const BodyPart& p) {
    return math::IsFinite(p.position) && math::IsFinite(p.rotation) && glm::length(p.rotation) > 1e-6f;
}

}  // namespace

// Every check comes before the first write, which is what leaves the set untouched on false.
// Inertia is not updated here; ApplyMotion computes it from the shape.
bool ResizeShapeSet(ShapeSet& set, const std::vector<BodyPart>& was, const std::vector<BodyPart>& parts) {
    if (parts.empty() || parts.size() != was.size()) return false;
    const bool single = parts.size() == 1 && IsIdentity(parts[0]);
    // Equal values mean the layouts differ: either one centred part is wanted and the set is a
    // compound, or the reverse.
    if (single == set.compound) return false;
    // A compound's children are shapes[0..n-1], the compound itself last.
    if (set.shapes.size() != parts.size() + (set.compound ? 1 : 0)) return false;
    for (size_t i = 0; i < parts.size(); ++i)
        if (!ResizablePrimitive(set.shapes[i].get(), parts[i].shape) || parts[i].shape.kind != was[i].shape.kind ||
            !Placed(parts[i]))
            return false;
    if (single) {
        float r = 0.5f;
        RebuildPrimitive(set.shapes[0].get(), parts[0].shape, r);
        set.boundingRadius = r;
        return true;
    }
    auto* compound = static_cast<btCompoundShape*>(set.root);
    float bound = 0;
    for (size_t i = 0; i < parts.size(); ++i) {
        float r = 0;
        RebuildPrimitive(set.shapes[i].get(), parts[i].shape, r);
        // The compound caches each child's margin, and rebuilding the child may have changed it.
        compound->getChildList()[i].m_childMargin = set.shapes[i]->getMargin();
        // Also refreshes the child's box in the compound's tree (its size changed).
        compound->updateChildTransform(static_cast<int>(i), ToBt(parts[i].position, glm::normalize(parts[i].rotation)),
                                       false);
        bound = std::max(bound, glm::length(parts[i].position) + r);
    }
    // The child updates above were told to skip the overall bounds, so they are recomputed once
    // here.
    compound->recalculateLocalAabb();
    set.boundingRadius = std::max(bound, 1e-3f);
    return true;
}

void ApplyMotion(btRigidBody& body, const ShapeSet& shape, MotionType motion, bool movedStatic, float mass,
                 bool trigger) {
    // Only these three flags are cleared, so a body can change its motion type without losing its
    // other flags.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (motion == MotionType::Dynamic) {
        btVector3 inertia(0, 0, 0);
        // Bullet reads a mass of 0 as immovable, so a dynamic body gets at least a tiny one.
        const float m = std::max(mass, 1e-4f);
        shape.root->calculateLocalInertia(m, inertia);
        body.setMassProps(m, inertia);
        body.setCollisionFlags(flags);
        body.updateInertiaTensor();
        // Forced, because the ordinary setter does not leave DISABLE_DEACTIVATION, the state a
        // body has if it was kinematic before.
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0);
    } else {
        body.setMassProps(0, btVector3(0, 0, 0));
        body.updateInertiaTensor();
        const bool moving = motion == MotionType::Kinematic || movedStatic;
        flags |= moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        // Must come after setMassProps, which marks a body of zero mass as static; writing the
        // flags afterwards leaves a moving one purely kinematic.
        body.setCollisionFlags(flags);
        if (moving) body.forceActivationState(DISABLE_DEACTIVATION);
    }
}

void ApplyCcd(btRigidBody& body, const ShapeSet& shape, MotionType motion) {
    // Thrown bodies move several of their sizes in a step; sweep them then. Not jointed ones:
    // a swept limb stops short of where its joint pulls it and tears the body apart, and the
    // joint already keeps it with its neighbours.
    if (motion == MotionType::Dynamic && body.getNumConstraintRefs() == 0) {
        // With a bounding radius of 1, a body is swept once it moves more than 0.5 in a step,
        // using a sphere of 0.4. A threshold of 0 turns sweeping off.
        body.setCcdMotionThreshold(shape.boundingRadius * 0.5f);
        body.setCcdSweptSphereRadius(shape.boundingRadius * 0.4f);
    } else {
        body.setCcdMotionThreshold(0);
    }
}

namespace {

// Makes three perpendicular unit axes: x along the main axis, y from the part of the secondary
// axis at right angles to it, z from their cross product. A main axis of near-zero length falls
// back to (1, 0, 0).
btMatrix3x3 JointBasis(const Vec3& axisIn, const Vec3& secondaryIn) {
    Vec3 x = glm::length(axisIn) > 1e-6f ? glm::normalize(axisIn) : Vec3(1, 0, 0);
    Vec3 y = secondaryIn - x * glm::dot(secondaryIn, x);
    // Reached when the secondary axis is zero or parallel to x. World y stands in unless x nearly
    // lies along it: for x = (0, 1, 0) the choice is z, giving y = (0, 0, 1).
    if (glm::length(y) < 1e-6f) y = std::fabs(x.y) < 0.9f ? Vec3(0, 1, 0) - x * x.y : Vec3(0, 0, 1) - x * x.z;
    y = glm::normalize(y);
    const Vec3 z = glm::cross(x, y);
    // Columns are the joint's axes in the body frame.
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// Indices 0 to 2 are the linear axes and 3 to 5 the angular ones. Limits given in reverse order
// are sorted, because Bullet would take lower above upper as free.
void Limit(btGeneric6DofSpring2Constraint& c, int index, JointMotion motion, float lo, float hi) {
    switch (motion) {
        case JointMotion::Locked: c.setLimit(index, 0, 0); break;
        case JointMotion::Limited: c.setLimit(index, std::min(lo, hi), std::max(lo, hi)); break;
        case JointMotion::Free: c.setLimit(index, 1, -1); break;  // lower above upper: free
    }
}

}  // namespace

// Limits arrive in degrees and are set in radians. On X, a range of -20 to 70 becomes -70 to 20.
std::unique_ptr<btTypedConstraint> BuildConstraint(const JointDesc& d, btRigidBody& body, btRigidBody* connected) {
    const btTransform frameB(JointBasis(d.axis, d.secondaryAxis), ToBt(d.anchor));
    btRigidBody& a = connected ? *connected : btTypedConstraint::getFixedBody();
    // Expresses the joint's frame in A's space so that both frames coincide now. With A at x = 1,
    // the body at 4 and an anchor of -1, frame A lies at 2, and both meet at world x = 3.
    const btTransform frameA = a.getWorldTransform().inverse() * body.getWorldTransform() * frameB;
    // A fixed joint takes no limits or drive, so it returns before they are applied.
    if (d.kind == JointDesc::Kind::Fixed) return std::make_unique<btFixedConstraint>(a, body, frameA, frameB);

    // The rotation order has to match the XYZ decomposition in ApplyDrive.
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(a, body, frameA, frameB, RO_XYZ);
    for (int i = 0; i < 3; ++i) Limit(*c, i, d.linear[i], -d.linearLimit, d.linearLimit);
    // Bullet measures the X angle the other way round from our joints' frame: mirror the range.
    Limit(*c, 3, d.angular[0], -d.highAngularXLimit * math::Deg2Rad, -d.lowAngularXLimit * math::Deg2Rad);
    Limit(*c, 4, d.angular[1], -d.angularYLimit * math::Deg2Rad, d.angularYLimit * math::Deg2Rad);
    Limit(*c, 5, d.angular[2], -d.angularZLimit * math::Deg2Rad, d.angularZLimit * math::Deg2Rad);
    ApplyDrive(*c, d.targetRotation, d.driveSpring, d.driveDamper);
    return c;
}

// The target must not have zero length, since it is normalised here. With spring and damper both
// at 0 the angular springs are switched off and their old settings stay unused.
void ApplyDrive(btGeneric6DofSpring2Constraint& c, const Quat& target, float spring, float damper) {
    const bool on = spring > 0 || damper > 0;
    btVector3 euler(0, 0, 0);
    // The same decomposition the constraint uses for its angles, so equilibrium == target.
    btGeneric6DofSpring2Constraint::matrixToEulerXYZ(btMatrix3x3(ToBt(glm::normalize(target))), euler);
    for (int i = 0; i < 3; ++i) {
        c.enableSpring(3 + i, on);
        if (!on) continue;
        // The last argument lets Bullet cap the value where the time step is too long for it to be
        // stable.
        c.setStiffness(3 + i, spring, true);
        c.setDamping(3 + i, damper, true);
        c.setEquilibriumPoint(3 + i, euler[i]);
    }
}

}  // namespace lf::bullet
