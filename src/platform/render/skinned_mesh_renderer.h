#pragma once
// A character's body: one renderer made of pieces, each a generated mesh riding on one bone
// (a limb's transform), so a ragdoll or an animation moves it piece by piece. The material
// slots belong to the whole body (skin, shirt, trousers...): each piece names its slot, and
// SetAllMaterials recolours the whole character at once.
#include <vector>

#include "platform/core/ref.h"
#include "platform/render/mesh_kind.h"
#include "platform/render/renderer.h"

namespace lf {

class Transform;

struct SkinPiece {
    Ref<Transform> bone;  // null: the renderer's own object
    MeshKind mesh = MeshKind::Capsule;
    Vec3 size{0.2f, 0.4f, 0.2f};
    Vec3 offset{0, 0, 0};
    Quat rotation = math::Identity();
    int slot = 0;
    static constexpr const char* kTypeName = "skin piece";
};

class SkinnedMeshRenderer : public Renderer {
    LF_COMPONENT(SkinnedMeshRenderer, Renderer)
public:
    std::vector<SkinPiece> pieces;

    // The world matrix of a piece's mesh: its bone (or this object), then offset and rotation.
    // False, drawing nothing, when the piece's bone has been destroyed.
    bool PieceMatrix(const SkinPiece& piece, Mat4& out) const;

    void Reflect(Reflector& r) override;
};

}  // namespace lf
