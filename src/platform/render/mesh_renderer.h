#pragma once
// Draws one generated mesh with the renderer's material slots. The mesh is `mesh` sized by
// `size` (the full extent on each axis: a capsule of size [0.4, 1.2, 0.4] is 0.4 wide and 1.2
// tall), placed at `offset` and turned by `rotation` in the object's space, then by the object's
// transform. Mesh parts (a bomb's shell and fuse) take the slots in order.
#include "platform/render/mesh_kind.h"
#include "platform/render/renderer.h"

namespace lf {

class MeshRenderer : public Renderer {
    LF_COMPONENT(MeshRenderer, Renderer)
public:
    MeshKind mesh = MeshKind::Box;
    Vec3 size{1, 1, 1};
    Vec3 offset{0, 0, 0};
    Quat rotation = math::Identity();

    // Object space of the mesh within its object: offset, then rotation.
    Mat4 LocalMeshMatrix() const;

    void Reflect(Reflector& r) override;
};

}  // namespace lf
