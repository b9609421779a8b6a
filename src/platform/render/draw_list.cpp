#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// Rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. The clamp keeps colours brighter than 1
// from overflowing the byte.
std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(math::Clamp01(v) * 255 + 0.5f); }

// Without a main camera (a scene still being built), the arena seen from behind and above.
constexpr float kOverviewFov = 50;
const Vec3 kOverviewPosition{0, 21, -21};
const Vec3 kOverviewTarget{0, 0, 1};

// Bodies that fell this far below the arena throw no shadow worth a texel.
constexpr float kShadowFloor = -4;
// The shadow box: clear space around the casters, the step its size changes by (so it keeps
// its texel size while bodies move a little), and its largest side, where a vast mesh would
// otherwise spread the map too thin.
constexpr float kShadowMargin = 0.5f;
constexpr float kShadowStep = 0.5f;
constexpr float kShadowMaxSide = 80;
// How far, in metres along the sun's rays, a lit surface is moved towards it before the
// comparison; faces turned from the sun take the slope's share as well.
constexpr float kShadowBiasMetres = 0.1f;
constexpr float kShadowSlopeBiasMetres = 0.2f;

Quat LightRotation(const Vec3& towardsLight) {
    return math::LookRotation(-towardsLight, std::fabs(towardsLight.y) > 0.99f ? math::Forward : math::Up);
}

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
    // Serves the fallback view alone, as a scene camera brings its own projection. A zero size
    // counts as 1 so the division holds.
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
    // camera_ is kept between frames, so the default colour must replace what a scene camera may
    // have left.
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

void DrawList::AddInstance(int mesh, int part, const Mat4& model, const Color& c, bool castShadows,
                           const MeshBounds& bounds) {
    if (c.a <= 0) return;
    const bool transparent = c.a < 0.999f;
    BatchFor(mesh, part, transparent, castShadows && !transparent).instances.push_back({model, {c.r, c.g, c.b, c.a}});
    if (!castShadows || transparent || !math::IsFinite(Vec3(model[3])) || model[3].y < kShadowFloor) return;
    // The mesh's box turned into the sun's view: its centre, and its reach along each of that
    // view's axes.
    const glm::mat3 turn = worldToLight_ * glm::mat3(model);
    const Vec3 centre = worldToLight_ * Vec3(model * Vec4(bounds.centre, 1));
    const Vec3 reach = glm::abs(turn[0]) * bounds.halfExtent.x + glm::abs(turn[1]) * bounds.halfExtent.y +
                       glm::abs(turn[2]) * bounds.halfExtent.z;
    if (!math::IsFinite(reach)) return;
    castersMin_ = anyCaster_ ? glm::min(castersMin_, centre - reach) : centre - reach;
    castersMax_ = anyCaster_ ? glm::max(castersMax_, centre + reach) : centre + reach;
    anyCaster_ = true;
}

// right and up are half edges, from the centre to the sides. uv spans x to z across and y to w
// downwards, so the lower corners take w. The two triangles share the diagonal v00 to v11.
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
        // Turns both half edges by the same angle in the camera's plane. At a quarter turn c is 0
        // and s is half, so right becomes up and up becomes minus right.
        const float a = ps.AngleOf(p), c = std::cos(a) * half, s = std::sin(a) * half;
        AddQuad(p.position, right * c + up * s, up * c - right * s, uv, ps.ColorOf(p));
    }
}

void DrawList::AddSprite(const SpriteRenderer& sprite) {
    SpriteShape shape = SpriteShape::Square;
    FindSpriteShape(sprite.sprite, shape);
    const Mat4 m = sprite.transform().LocalToWorld();
    const Vec3 centre(m[3]);
    // The zero w leaves out the translation but keeps rotation and scale: a sprite lies in its
    // object's plane and doesn't turn to the camera.
    const Vec3 right = Vec3(m * Vec4(sprite.size.x * 0.5f, 0, 0, 0));
    const Vec3 up = Vec3(m * Vec4(0, sprite.size.y * 0.5f, 0, 0));
    AddQuad(centre, right, up, SpriteUv(shape), sprite.color);
}

void DrawList::FitShadow() {
    // An orthographic box along the sun's rays, just around everything that casts a shadow (an
    // arena's worth when nothing does). Across the rays its sides grow in fixed steps and its
    // corner sits on the texel grid, so from frame to frame texels land where they did.
    Vec3 lo = castersMin_, hi = castersMax_;
    if (!anyCaster_) {
        lo = Vec3(std::numeric_limits<float>::max());
        hi = -lo;
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p = worldToLight_ * Vec3(corner & 1 ? 10 : -10, corner & 2 ? 2 : -1, corner & 4 ? 10 : -10);
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    }
    for (int axis = 0; axis < 2; ++axis) {
        const float middle = (lo[axis] + hi[axis]) * 0.5f;
        const float wanted = std::min(hi[axis] - lo[axis] + 2 * kShadowMargin, kShadowMaxSide);
        const float side = (std::ceil(wanted / kShadowStep) + 1) * kShadowStep;
        const float texel = side / kShadowMapTexels;
        lo[axis] = std::floor((middle - wanted * 0.5f) / texel) * texel;
        hi[axis] = lo[axis] + side;
    }
    const float nearPlane = lo.z - kShadowMargin, farPlane = hi.z + kShadowMargin;
    light_.viewProjection = view::Orthographic(lo.x, hi.x, lo.y, hi.y, nearPlane, farPlane) * Mat4(worldToLight_);
    // The comparison happens on depths mapped to 0..1 over the box.
    light_.depthBias = kShadowBiasMetres / (farPlane - nearPlane);
    light_.slopeBias = kShadowSlopeBiasMetres / (farPlane - nearPlane);
}

void DrawList::Collect(World& world, MeshCache& meshes, int width, int height) {
    for (MeshBatch& b : batches_) b.instances.clear();
    fx_.clear();
    worldToLight_ = glm::mat3(view::ViewMatrix(Vec3(0), LightRotation(light_.towardsLight)));
    anyCaster_ = false;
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
                    AddInstance(id, part, model, mr->DrawnColor(part), mr->castShadows, meshes.Bounds(id));
            } else if (auto* skin = dynamic_cast<SkinnedMeshRenderer*>(comp)) {
                // Each piece draws with its slot's material alone.
                for (const SkinPiece& piece : skin->pieces) {
                    Mat4 model;
                    if (!skin->PieceMatrix(piece, model)) continue;
                    const int id = meshes.Find(piece.mesh, piece.size);
                    AddInstance(id, 0, model, skin->DrawnColor(piece.slot), skin->castShadows, meshes.Bounds(id));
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
