#pragma once
// The shapes our own code generates (mesh_factory.h builds their triangles). Scenes name them.
#include "platform/core/field_traits.h"

namespace lf {

// Platform: an arena slab whose top (slot 0) and tapering sides (slot 1) take their own colours.
enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Gem, Bomb, Cone, Barrel, Rock, Platform };

}  // namespace lf

LF_ENUM_NAMES(lf::MeshKind, "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Gem", "Bomb", "Cone", "Barrel", "Rock", "Platform")
