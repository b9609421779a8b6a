#pragma once
// One frame of the 3D scene as the GPU will take it, gathered on the CPU from the world: mesh
// instances grouped by mesh part (the GL renderer moves them all into one world-space stream,
// WorldMeshStream), and one stream of camera-facing
// quads and ribbons for lines, particles and sprites. Collecting reuses the lists' capacity, so
// steady frames allocate nothing; it needs no GL, so tests and benchmarks run it headless.
#include <cstdint>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/mesh_cache.h"

namespace lf {

class World;

struct MeshInstance {
    Mat4 model;
    Vec4 color;
};

struct MeshBatch {
    int mesh = 0;
    int part = 0;
    bool transparent = false;
    bool castShadows = true;
    std::vector<MeshInstance> instances;
};

struct FxVertex {
    Vec3 position;
    Vec2 uv;
    std::uint8_t r, g, b, a;
};

struct CameraView {
    Vec3 position{0};
    Quat rotation = math::Identity();
    Mat4 view{1};
    Mat4 projection{1};
    Color background{0.05f, 0.06f, 0.11f, 1};
    bool fromScene = false;  // false: no main camera, the overview stands in
};

// Texels on a side of the sun's square shadow map: the box DrawList fits around the shadow
// casters moves in whole texels of it, so shadows stay put while the bodies that throw them move.
inline constexpr int kShadowMapTexels = 768;

struct SceneLight {
    Vec3 towardsLight = glm::normalize(Vec3(-0.45f, 1.0f, -0.6f));
    Color color{1.0f, 0.96f, 0.88f, 1};
    Color skyAmbient{0.52f, 0.56f, 0.68f, 1};
    Color groundAmbient{0.30f, 0.26f, 0.30f, 1};
    Mat4 viewProjection{1};  // world to the shadow map's clip space
    // The depth a lit surface is moved towards the sun before it is compared, in the map's
    // depth units (0..1 over the box): a fixed part, and one more for faces turned from it.
    float depthBias = 0, slopeBias = 0;
};

class DrawList {
public:
    // Gathers every active, enabled renderer of the world as seen by the main camera (or an
    // overview of the arena when the scene has none) on a screen of `width` x `height`.
    void Collect(World& world, MeshCache& meshes, int width, int height);

    const std::vector<MeshBatch>& Batches() const { return batches_; }
    const std::vector<FxVertex>& FxVertices() const { return fx_; }
    const CameraView& View() const { return camera_; }
    const SceneLight& Light() const { return light_; }
    int InstanceCount() const;
    // Draw calls the GL renderer makes for this list: one for all shadow casters, one for all
    // opaque meshes, one for all see-through ones, the background, one for the effects. None
    // grows with the number of shapes or materials.
    int DrawCalls() const;

private:
    void CollectCamera(int width, int height);
    MeshBatch& BatchFor(int mesh, int part, bool transparent, bool castShadows);
    void AddInstance(int mesh, int part, const Mat4& model, const Color& color, bool castShadows,
                     const MeshBounds& bounds);
    void AddQuad(const Vec3& centre, const Vec3& right, const Vec3& up, const Vec4& uv, const Color& c);
    void AddLine(const class LineRenderer& line);
    void AddRibbon(const class LineRenderer& line, float extraWidth, const Color& color);
    void AddParticles(const class ParticleSystem& ps);
    void AddSprite(const class SpriteRenderer& sprite);
    void FitShadow();

    std::vector<MeshBatch> batches_;
    size_t usedBatches_ = 0;
    std::vector<FxVertex> fx_;
    CameraView camera_;
    SceneLight light_;
    // The shadow casters' extent in the sun's view (rotation only), gathered as they are added.
    glm::mat3 worldToLight_{1};
    Vec3 castersMin_{0}, castersMax_{0};
    bool anyCaster_ = false;
};

}  // namespace lf
