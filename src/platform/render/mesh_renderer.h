#pragma once
// Draws one generated mesh with flat-coloured materials. The mesh is `mesh` sized by `size`
// (the full extent on each axis: a capsule of size [0.4, 1.2, 0.4] is 0.4 wide and 1.2 tall),
// placed at `offset` and turned by `rotation` in the object's space, then by the object's
// transform. A mesh made of several parts (a bomb's shell and fuse) takes one material slot per
// part; a part without a slot of its own uses the last slot.
#include <vector>

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh_kind.h"

namespace lf {

class MeshRenderer : public Component {
    LF_COMPONENT(MeshRenderer, Component)
public:
    MeshKind mesh = MeshKind::Box;
    Vec3 size{1, 1, 1};
    Vec3 offset{0, 0, 0};
    Quat rotation = math::Identity();
    std::vector<Material> materials{Material{}};
    bool castShadows = true;

    // Puts `material` into every slot: how a knocked-out character is recoloured at once.
    void SetAllMaterials(const Material& material);
    // The material of mesh part `part` (the last slot when there are fewer slots); a default
    // grey when the list is empty.
    const Material& MaterialFor(int part) const;
    // Object space of the mesh within its object: offset, then rotation.
    Mat4 LocalMeshMatrix() const;

    void Reflect(Reflector& r) override;
};

// The same renderer under the name character bodies use, so scenes and tools can tell a
// character's body meshes from props.
class SkinnedMeshRenderer : public MeshRenderer {
    LF_COMPONENT(SkinnedMeshRenderer, MeshRenderer)
};

}  // namespace lf
