#pragma once
// What the physics world needs to know to make one collision object: its shape parts (one
// per collider), how it moves, its layer and who it belongs to. Plain data, no engine types.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace lf {

enum class MotionType : std::uint8_t {
    Static,     // never moves by physics; may follow its transform
    Kinematic,  // moved by its transform, pushes dynamic bodies, keeps contact velocities
    Dynamic,    // moved by physics
};

struct ShapeDesc {
    enum class Kind : std::uint8_t { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vec3 halfExtents{0.5f};
    float radius = 0.5f;
    float height = 2.0f;  // capsule, end to end
    int direction = 1;    // capsule axis: 0 x, 1 y, 2 z
    // Mesh: triangles in the part's frame, already scaled. A mesh on a moving body is
    // collided as its convex hull.
    std::vector<Vec3> vertices;
    std::vector<int> indices;
};

// One collider's shape, placed in the body's frame. `id` is the collider's creation id.
struct BodyPart {
    ShapeDesc shape;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    std::uint32_t id = 0;
};

// A body of the physics world: slot and generation (handle.h). kNoBody names none.
using BodyHandle = Handle<struct BodyTag>;
inline constexpr BodyHandle kNoBody{};

// Where a body is and how it is turned.
struct Pose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

struct BodyDesc {
    std::string name;  // the object path, for log lines and stale-handle reports
    MotionType motion = MotionType::Static;
    float mass = 1.0f;
    bool trigger = false;
    int layer = 0;
    // Bodies of one character share a group; its mover ignores the group's other bodies.
    std::uint32_t characterGroup = 0;
    bool mover = false;
    // A body and the triggers it carries share an owner; they never pair with each other.
    std::uint32_t owner = 0;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    std::vector<BodyPart> parts;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    // Below both speeds (m/s, rad/s) for two seconds, a body and what it touches come to rest.
    float sleepVelocity = 0.8f;
    float sleepAngularVelocity = 1.0f;
    bool useGravity = true;
    Vec3 linearFactor{1};   // 0 on an axis freezes motion along it
    Vec3 angularFactor{1};  // 0 on an axis freezes rotation about it
};

// Which pairs of bodies the world keeps, beyond the layer table: no pair of two static bodies,
// no pair of two solid non-dynamic bodies (nothing would react and nothing is reported), no
// pair of a mover with a body of its own character, and no pair of a body with a trigger it
// carries.
inline bool BodiesPair(const BodyDesc& a, const BodyDesc& b) {
    if (a.motion == MotionType::Static && b.motion == MotionType::Static) return false;
    if (!a.trigger && !b.trigger && a.motion != MotionType::Dynamic && b.motion != MotionType::Dynamic) return false;
    if (a.characterGroup != 0 && a.characterGroup == b.characterGroup && (a.mover || b.mover)) return false;
    return a.owner == 0 || a.owner != b.owner;
}

}  // namespace lf
