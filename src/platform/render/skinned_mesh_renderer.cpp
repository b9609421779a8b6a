/*
 * Reads and writes the pieces of a skinned body as JSON and works out where each piece stands in
 * the world. Reflect hands the list to the reflector, FieldTraits<SkinPiece> converts a single
 * piece key by key, and PieceMatrix later turns a piece into a matrix from its bone's current
 * transform.
 */
#include "platform/render/skinned_mesh_renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/field_traits.h"

namespace lf {

// {"bone": "Hip/Spine", "mesh": "Capsule", "size": [...], "offset": [...], "rotation": [...], "slot": 1};
// every key but "bone" optional.
template <>
struct FieldTraits<SkinPiece> {
    static constexpr const char* name = "skin piece";
    static nlohmann::json Write(const SkinPiece& p, const PathContext& ctx) {
        return {{"bone", FieldTraits<Ref<Transform>>::Write(p.bone, ctx)},
                {"mesh", FieldTraits<MeshKind>::Write(p.mesh, ctx)},
                {"size", FieldTraits<Vec3>::Write(p.size, ctx)},
                {"offset", FieldTraits<Vec3>::Write(p.offset, ctx)},
                {"rotation", FieldTraits<Quat>::Write(p.rotation, ctx)},
                {"slot", p.slot}};
    }
    static Result<> Read(const nlohmann::json& j, SkinPiece& p, const PathContext& ctx) {
        if (!j.is_object()) return detail::Expected("a piece {\"bone\", \"mesh\", \"size\", ...}", j);
        // Filled apart from `p` and moved over at the end, so a failed read leaves `p` as it was
        // and absent keys get the struct's defaults, not old values.
        SkinPiece out;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            Result<> read;
            if (k == "bone") read = FieldTraits<Ref<Transform>>::Read(it.value(), out.bone, ctx);
            else if (k == "mesh") read = FieldTraits<MeshKind>::Read(it.value(), out.mesh, ctx);
            else if (k == "size") read = FieldTraits<Vec3>::Read(it.value(), out.size, ctx);
            else if (k == "offset") read = FieldTraits<Vec3>::Read(it.value(), out.offset, ctx);
            else if (k == "rotation") read = FieldTraits<Quat>::Read(it.value(), out.rotation, ctx);
            else if (k == "slot") {
                read = FieldTraits<int>::Read(it.value(), out.slot, ctx);
                if (read && out.slot < 0) read = Failure("a slot is 0 or more, got " + std::to_string(out.slot));
            } else
                return Failure("unknown piece key \"" + k + "\" (known: bone, mesh, size, offset, rotation, slot)");
            // Adds the key to the error, so the message points at the field inside the piece.
            if (!read) return std::move(read).WithinField(k);
        }
        p = std::move(out);
        return {};
    }
};

LF_REGISTER_COMPONENT(SkinnedMeshRenderer)

void SkinnedMeshRenderer::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("pieces", pieces);
}

bool SkinnedMeshRenderer::PieceMatrix(const SkinPiece& piece, Mat4& out) const {
    const Transform* bone = piece.bone.Get();
    // A null Get with a non-null Raw means the bone was set but is gone; with both null the piece
    // rides on this object.
    if (!bone && piece.bone.Raw()) return false;
    const Mat4 base = (bone ? *bone : transform()).LocalToWorld();
    // Applied right to left: the mesh turns, shifts by the offset in the bone's space, then
    // follows the bone. `size` is not included, so the caller has to apply it.
    out = base * glm::translate(Mat4(1), piece.offset) * glm::mat4_cast(glm::normalize(piece.rotation));
    return true;
}

}  // namespace lf
