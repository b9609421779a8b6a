#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sprite_atlas.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/view_math.h"
#include "platform/ui/rect_transform.h"

namespace lf {
namespace {

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(math::Clamp01(v) * 255 + 0.5f); }

// Without a main camera (a scene still being built), the arena seen from behind and above.
constexpr float kOverviewFov = 50;
const Vec3 kOverviewPosition{0, 21, -21};
const Vec3 kOverviewTarget{0, 0, 1};

// Bodies that fell this far below the arena throw no shadow worth a texel.
constexpr float kShadowFloor = -4;

}  // namespace

int DrawList::InstanceCount() const {
    int n = 0;
    for (const MeshBatch& b : batches_) n += static_cast<int>(b.instances.size());
    return n;
}

int DrawList::DrawCalls() const {
    bool anyOpaque = false, anyTransparent = false, anyCaster = false;
    for (const MeshBatch& b : batches_) {
        if (b.instances.empty()) continue;
        anyOpaque = anyOpaque || !b.transparent;
        anyTransparent = anyTransparent || b.transparent;
        anyCaster = anyCaster || (b.castShadows && !b.transparent);
    }
    return 1 + anyOpaque + anyTransparent + anyCaster + !fx_.empty();  // 1: the background
}

void DrawList::CollectCamera(int width, int height) {
    const float aspect = static_cast<float>(std::max(width, 1)) / static_cast<float>(std::max(height, 1));
    if (const Camera* cam = Camera::Main()) {
        camera_.position = cam->transform().Position();
        camera_.rotation = cam->transform().Rotation();
        camera_.view = cam->ViewMatrix();
        camera_.projection = cam->ProjectionMatrix();
        camera_.background = cam->backgroundColor;
        camera_.fromScene = true;
        return;
    }
    camera_.position = kOverviewPosition;
    camera_.rotation = math::LookRotation(kOverviewTarget - kOverviewPosition);
    camera_.view = view::ViewMatrix(camera_.position, camera_.rotation);
    camera_.projection = view::Perspective(kOverviewFov, aspect, 0.3f, 200);
    camera_.background = CameraView{}.background;
    camera_.fromScene = false;
}

MeshBatch& DrawList::BatchFor(int mesh, int part, bool transparent, bool castShadows) {
    for (MeshBatch& b : batches_)
        if (b.mesh == mesh && b.part == part && b.transparent == transparent && b.castShadows == castShadows) return b;
    MeshBatch& b = batches_.emplace_back();
    b.mesh = mesh;
    b.part = part;
    b.transparent = transparent;
    b.castShadows = castShadows;
    b.instances.reserve(16);
    return b;
}

void DrawList::AddInstance(int mesh, int part, const Mat4& model, const Color& c, bool castShadows) {
    if (c.a <= 0) return;
    const bool transparent = c.a < 0.999f;
    BatchFor(mesh, part, transparent, castShadows && !transparent).instances.push_back({model, {c.r, c.g, c.b, c.a}});
    const Vec3 p(model[3]);
    if (!castShadows || p.y < kShadowFloor || !math::IsFinite(p)) return;
    if (!anyBounds_) boundsMin_ = boundsMax_ = p;
    boundsMin_ = glm::min(boundsMin_, p);
    boundsMax_ = glm::max(boundsMax_, p);
    anyBounds_ = true;
}

void DrawList::AddQuad(const Vec3& centre, const Vec3& right, const Vec3& up, const Vec4& uv, const Color& c) {
    const std::uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a);
    const FxVertex v00{centre - right - up, {uv.x, uv.w}, r, g, b, a};
    const FxVertex v10{centre + right - up, {uv.z, uv.w}, r, g, b, a};
    const FxVertex v11{centre + right + up, {uv.z, uv.y}, r, g, b, a};
    const FxVertex v01{centre - right + up, {uv.x, uv.y}, r, g, b, a};
    fx_.insert(fx_.end(), {v00, v10, v11, v00, v11, v01});
}

void DrawList::AddLine(const LineRenderer& line) {
    if (line.PositionCount() < 2) return;
    // The edge first: drawn without depth writes, the line itself then lies over it.
    if (line.outlineColor.a > 0) AddRibbon(line, line.outlineWidth, line.outlineColor);
    AddRibbon(line, 0, line.color);
}

void DrawList::AddRibbon(const LineRenderer& line, float extraWidth, const Color& c) {
    const int n = line.PositionCount();
    const Vec4 white = SpriteUv(SpriteShape::Square);
    const Vec2 uv{(white.x + white.z) / 2, (white.y + white.w) / 2};
    const std::uint8_t r = ToByte(c.r), g = ToByte(c.g), b = ToByte(c.b), a = ToByte(c.a);
    Vec3 prevL{0}, prevR{0};
    for (int i = 0; i < n; ++i) {
        const Vec3 p = line.WorldPosition(i);
        const Vec3 tangent = line.WorldPosition(std::min(i + 1, n - 1)) - line.WorldPosition(std::max(i - 1, 0));
        Vec3 side = glm::cross(tangent, camera_.position - p);
        const float len = glm::length(side);
        side = len > 1e-6f ? side / len : camera_.rotation * math::Right;
        const float half = 0.5f * (line.WidthAt(static_cast<float>(i) / static_cast<float>(n - 1)) + extraWidth);
        const Vec3 l = p - side * half, rr = p + side * half;
        if (i > 0)
            fx_.insert(fx_.end(), {FxVertex{prevL, uv, r, g, b, a}, FxVertex{prevR, uv, r, g, b, a}, FxVertex{rr, uv, r, g, b, a},
                                   FxVertex{prevL, uv, r, g, b, a}, FxVertex{rr, uv, r, g, b, a}, FxVertex{l, uv, r, g, b, a}});
        prevL = l;
        prevR = rr;
    }
}

void DrawList::AddParticles(const ParticleSystem& ps) {
    const Vec3 right = camera_.rotation * math::Right, up = camera_.rotation * math::Up;
    SpriteShape shape = SpriteShape::Soft;
    FindSpriteShape(ps.sprite, shape);
    const Vec4 uv = SpriteUv(shape);
    const bool spins = ps.spinSpeed != 0;
    for (int i = 0; i < ps.ParticleCount(); ++i) {
        const Particle& p = ps.GetParticle(i);
        const float half = ps.SizeOf(p) * 0.5f;
        if (!spins) {
            AddQuad(p.position, right * half, up * half, uv, ps.ColorOf(p));
            continue;
        }
        const float a = ps.AngleOf(p), c = std::cos(a) * half, s = std::sin(a) * half;
        AddQuad(p.position, right * c + up * s, up * c - right * s, uv, ps.ColorOf(p));
    }
}

void DrawList::AddSprite(const SpriteRenderer& sprite) {
    SpriteShape shape = SpriteShape::Square;
    FindSpriteShape(sprite.sprite, shape);
    const Mat4 m = sprite.transform().LocalToWorld();
    const Vec3 centre(m[3]);
    const Vec3 right = Vec3(m * Vec4(sprite.size.x * 0.5f, 0, 0, 0));
    const Vec3 up = Vec3(m * Vec4(0, sprite.size.y * 0.5f, 0, 0));
    AddQuad(centre, right, up, SpriteUv(shape), sprite.color);
}

void DrawList::FitShadow() {
    // An orthographic box along the light around everything that casts a shadow.
    const Vec3 lo = anyBounds_ ? boundsMin_ : Vec3(-10, -1, -10);
    const Vec3 hi = anyBounds_ ? boundsMax_ : Vec3(10, 2, 10);
    const Vec3 centre = (lo + hi) * 0.5f;
    const float radius = std::clamp(glm::length(hi - lo) * 0.5f + 2.5f, 6.0f, 40.0f);
    const Vec3 eye = centre + light_.towardsLight * (radius * 2);
    const Mat4 v = view::ViewMatrix(eye, math::LookRotation(-light_.towardsLight, std::fabs(light_.towardsLight.y) > 0.99f ? math::Forward : math::Up));
    light_.viewProjection = view::Orthographic(-radius, radius, -radius, radius, 0.1f, radius * 4) * v;
}

void DrawList::Collect(World& world, MeshCache& meshes, int width, int height) {
    for (MeshBatch& b : batches_) b.instances.clear();
    fx_.clear();
    anyBounds_ = false;
    CollectCamera(width, height);
    for (const auto& object : world.Objects()) {
        if (!object->Alive() || !object->ActiveInHierarchy()) continue;
        for (const auto& c : object->Components()) {
            if (!c->Alive() || !c->Enabled()) continue;
            Component* comp = c.get();
            if (auto* mr = dynamic_cast<MeshRenderer*>(comp)) {
                const int id = meshes.Find(mr->mesh, mr->size);
                const Mat4 model = mr->transform().LocalToWorld() * mr->LocalMeshMatrix();
                const int parts = static_cast<int>(meshes.Get(id).parts.size());
                for (int part = 0; part < parts; ++part)
                    AddInstance(id, part, model, mr->DrawnColor(part), mr->castShadows);
            } else if (auto* skin = dynamic_cast<SkinnedMeshRenderer*>(comp)) {
                // Each piece draws with its slot's material alone.
                for (const SkinPiece& piece : skin->pieces) {
                    Mat4 model;
                    if (skin->PieceMatrix(piece, model))
                        AddInstance(meshes.Find(piece.mesh, piece.size), 0, model, skin->DrawnColor(piece.slot),
                                    skin->castShadows);
                }
            } else if (auto* line = dynamic_cast<LineRenderer*>(comp)) {
                AddLine(*line);
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                // An effect on a canvas is the UI painter's, drawn over the scene.
                if (!object->GetComponent<RectTransform>()) AddParticles(*ps);
            } else if (auto* sprite = dynamic_cast<SpriteRenderer*>(comp)) {
                AddSprite(*sprite);
            }
        }
    }
    FitShadow();
}

}  // namespace lf
