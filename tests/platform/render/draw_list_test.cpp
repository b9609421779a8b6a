// What one frame draws, gathered without GL: batches by mesh part, the effect stream, and the
// draw calls they cost.
#include "platform/render/draw_list.h"

#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_fixture.h"

namespace lf::test {
namespace {

class DrawListTest : public RenderFixture {
protected:
    const DrawList& Collect() {
        list.Collect(world, meshes, 540, 960);
        return list;
    }
    const MeshBatch* BatchOf(MeshKind kind, Vec3 size, int part = 0, bool transparent = false) {
        const int id = meshes.Find(kind, size);
        for (const MeshBatch& b : list.Batches())
            if (b.mesh == id && b.part == part && b.transparent == transparent && !b.instances.empty()) return &b;
        return nullptr;
    }
    MeshCache meshes;
    DrawList list;
};

TEST_F(DrawListTest, RepeatedMeshesShareOneInstancedBatchAndHiddenOnesAreLeftOut) {
    Load(R"({"objects":[
      {"name":"A","position":[1,0,0],"components":[{"type":"MeshRenderer","fields":{"mesh":"Capsule","size":[0.2,1,0.2],
        "materials":[{"color":[1,0,0,1]}]}}]},
      {"name":"B","position":[2,0,0],"components":[{"type":"MeshRenderer","fields":{"mesh":"Capsule","size":[0.2,1,0.2]}}]},
      {"name":"Off","components":[{"type":"MeshRenderer","enabled":false,"fields":{"mesh":"Capsule","size":[0.2,1,0.2]}}]},
      {"name":"Hidden","active":false,"components":[{"type":"MeshRenderer","fields":{"mesh":"Capsule","size":[0.2,1,0.2]}}]},
      {"name":"Clear","components":[{"type":"MeshRenderer","fields":{"mesh":"Capsule","size":[0.2,1,0.2],
        "materials":[{"color":[1,1,1,0]}]}}]},
      {"name":"Glass","components":[{"type":"MeshRenderer","fields":{"mesh":"Capsule","size":[0.2,1,0.2],
        "materials":[{"color":[1,1,1,0.5]}]}}]},
      {"name":"Bomb","components":[{"type":"MeshRenderer","fields":{"mesh":"Bomb","castShadows":false,
        "materials":[{"name":"Shell","color":[0,0,0,1]},{"name":"Fuse","color":[1,0.5,0,1]}]}}]},
      {"name":"Body","components":[{"type":"SkinnedMeshRenderer","fields":{
        "materials":[{"color":[0,1,0,1]},{"color":[0,0,1,1]}],
        "pieces":[{"mesh":"Capsule","size":[0.2,1,0.2],"slot":1},{"mesh":"Sphere","size":[0.3,0.3,0.3]}]}}]}]})");
    Collect();
    const MeshBatch* capsules = BatchOf(MeshKind::Capsule, {0.2f, 1, 0.2f});
    ASSERT_NE(capsules, nullptr);
    ASSERT_EQ(capsules->instances.size(), 3u);  // A, B and the body's piece
    EXPECT_EQ(capsules->instances[0].color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(Vec3(capsules->instances[1].model[3]), Vec3(2, 0, 0));
    EXPECT_EQ(capsules->instances[2].color, Vec4(0, 0, 1, 1));  // the piece's slot
    const MeshBatch* glass = BatchOf(MeshKind::Capsule, {0.2f, 1, 0.2f}, 0, true);
    ASSERT_NE(glass, nullptr);
    EXPECT_FALSE(glass->castShadows);
    ASSERT_NE(BatchOf(MeshKind::Bomb, {1, 1, 1}, 1), nullptr);
    EXPECT_EQ(BatchOf(MeshKind::Bomb, {1, 1, 1}, 1)->instances[0].color, Vec4(1, 0.5f, 0, 1));
    EXPECT_FALSE(BatchOf(MeshKind::Bomb, {1, 1, 1}, 0)->castShadows);
    EXPECT_EQ(list.InstanceCount(), 3 + 1 + 2 + 1);
    // Five batches, yet: the background, all opaque meshes, all see-through ones, all casters.
    EXPECT_EQ(list.DrawCalls(), 4);

    Find("A").SetActive(false);
    Find("Body").SetActive(false);
    Collect();
    EXPECT_EQ(BatchOf(MeshKind::Capsule, {0.2f, 1, 0.2f})->instances.size(), 1u);
    EXPECT_EQ(BatchOf(MeshKind::Sphere, {0.3f, 0.3f, 0.3f}), nullptr);
    EXPECT_EQ(list.DrawCalls(), 4);

    Find("B").SetActive(false);  // only the glass and the shadowless bomb are left: no shadow draw
    Collect();
    EXPECT_EQ(list.DrawCalls(), 3);
    Find("Glass").SetActive(false);  // and no see-through draw
    Collect();
    EXPECT_EQ(list.DrawCalls(), 2);
}

// Where a world point lands on the shadow map: texel coordinates across it, depth 0..1 along the rays.
Vec3 OnShadowMap(const DrawList& list, const Vec3& world) {
    const Vec4 clip = list.Light().viewProjection * Vec4(world, 1);
    const Vec3 unit = Vec3(clip) / clip.w * 0.5f + 0.5f;
    return {unit.x * kShadowMapTexels, unit.y * kShadowMapTexels, unit.z};
}

bool InsideTheMap(const Vec3& p) {
    return p.x > 1 && p.x < kShadowMapTexels - 1 && p.y > 1 && p.y < kShadowMapTexels - 1 && p.z > 0 && p.z < 1;
}

// The sun's box holds every corner of every caster, tall ones too, and little more; what casts
// no shadow, or fell far below the arena, does not widen it; and while bodies move a little, the
// map's texels stay where they were on the ground.
TEST_F(DrawListTest, TheShadowBoxHoldsEveryCasterTightlyAndKeepsItsTexelsInPlace) {
    Load(R"({"objects":[
      {"name":"Floor","position":[0,-0.5,0],"components":[{"type":"MeshRenderer","fields":{"mesh":"Box","size":[12,1,8]}}]},
      {"name":"Pillar","position":[5.5,5,3.5],"components":[{"type":"MeshRenderer","fields":{"mesh":"Cylinder","size":[1,10,1]}}]},
      {"name":"Body","position":[-3,1,-2],"components":[{"type":"MeshRenderer","fields":{"mesh":"Capsule","size":[0.5,2,0.5]}}]},
      {"name":"Ghost","position":[30,0,30],"components":[{"type":"MeshRenderer","fields":{"mesh":"Box","size":[1,1,1],
        "materials":[{"color":[1,1,1,0.5]}]}}]},
      {"name":"Decal","position":[-30,0,-30],"components":[{"type":"MeshRenderer","fields":{"mesh":"Box","castShadows":false}}]},
      {"name":"Fallen","position":[0,-40,0],"components":[{"type":"MeshRenderer","fields":{"mesh":"Box","size":[1,1,1]}}]}]})");
    Collect();
    struct Box {
        Vec3 centre, half;
    };
    const Box casters[] = {
        {{0, -0.5f, 0}, {6, 0.5f, 4}}, {{5.5f, 5, 3.5f}, {0.5f, 5, 0.5f}}, {{-3, 1, -2}, {0.25f, 1, 0.25f}}};
    Vec2 lo(1e9f), hi(-1e9f);
    for (const Box& box : casters)
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 p = box.centre + box.half * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const Vec3 m = OnShadowMap(list, p);
            EXPECT_TRUE(InsideTheMap(m)) << "corner " << corner << " of the box at " << box.centre.x << ","
                                         << box.centre.y << ": " << m.x << "," << m.y << "," << m.z;
            lo = glm::min(lo, Vec2(m));
            hi = glm::max(hi, Vec2(m));
        }
    // Tight: the casters fill most of the map across the rays (margins and steps aside).
    EXPECT_GT(hi.x - lo.x, kShadowMapTexels * 0.85f);
    EXPECT_GT(hi.y - lo.y, kShadowMapTexels * 0.85f);
    EXPECT_FALSE(InsideTheMap(OnShadowMap(list, {30, 0, 30})));
    EXPECT_FALSE(InsideTheMap(OnShadowMap(list, {-30, 0, -30})));
    // The comparison's bias is the same few centimetres whatever the box's depth.
    const float metre = OnShadowMap(list, -list.Light().towardsLight).z - OnShadowMap(list, Vec3(0)).z;
    EXPECT_NEAR(list.Light().depthBias / metre, 0.1f, 0.001f);
    EXPECT_NEAR(list.Light().slopeBias / metre, 0.2f, 0.002f);

    // A step of the body keeps the texel size and lays the grid where it was: a point of the
    // floor moves on the map by whole texels.
    const Vec3 ground{1, 0, 1}, before = OnShadowMap(list, ground);
    const float texelsBefore = OnShadowMap(list, ground + Vec3(1, 0, 0)).x - before.x;
    Find("Body").transform().SetPosition({-3.2f, 1, -2.1f});
    Collect();
    const Vec3 after = OnShadowMap(list, ground);
    EXPECT_NEAR(OnShadowMap(list, ground + Vec3(1, 0, 0)).x - after.x, texelsBefore, 1e-3f);
    for (int axis = 0; axis < 2; ++axis) {
        const float moved = after[axis] - before[axis];
        EXPECT_NEAR(moved, std::round(moved), 0.02f) << "axis " << axis;
    }
    // A body far out widens the box in steps, and the pillar's top stays inside.
    Find("Body").transform().SetPosition({-9, 1, -6});
    Collect();
    EXPECT_TRUE(InsideTheMap(OnShadowMap(list, {-9, 2, -6})));
    EXPECT_TRUE(InsideTheMap(OnShadowMap(list, {6, 10, 4})));
}

// Seen from a camera looking along +Z, a line along X is widened along Y, from its start width
// to its end width.
TEST_F(DrawListTest, LinesBecomeCameraFacingRibbons) {
    Load(R"({"objects":[
      {"name":"Cam","tag":"MainCamera","position":[0,0,-10],"components":[{"type":"Camera"}]},
      {"name":"Whip","components":[{"type":"LineRenderer","fields":{"startWidth":0.2,"endWidth":0.0,
        "positions":[[-1,0,0],[0,0,0],[1,0,0]],"color":[1,0,0,1]}}]},
      {"name":"Dot","components":[{"type":"LineRenderer","fields":{"positions":[[0,0,0]]}}]}]})");
    Collect();
    EXPECT_TRUE(list.View().fromScene);
    const auto& v = list.FxVertices();
    ASSERT_EQ(v.size(), 12u);  // two segments of two triangles; a one-point line draws nothing
    float maxY = 0;
    for (const FxVertex& f : v) {
        EXPECT_NEAR(f.position.z, 0, 1e-5f);
        EXPECT_EQ(f.r, 255);
        EXPECT_EQ(f.g, 0);
        if (f.position.x < -0.99f) maxY = std::max(maxY, std::fabs(f.position.y));
        if (f.position.x > 0.99f) {
            EXPECT_NEAR(f.position.y, 0, 1e-6f);
        }
    }
    EXPECT_NEAR(maxY, 0.1f, 1e-5f);
    EXPECT_EQ(list.DrawCalls(), 2);  // background and the effects
}

TEST_F(DrawListTest, ParticlesAndSpritesAreQuadsAndWithoutACameraTheOverviewStandsIn) {
    Load(R"({"objects":[
      {"name":"Sparks","components":[{"type":"ParticleSystem","fields":{"burstCount":5}}]},
      {"name":"Marker","rotation":[90,0,0],"components":[{"type":"SpriteRenderer","fields":{"sprite":"Ring","size":[2,4]}}]}]})");
    Get<ParticleSystem>("Sparks").Play();
    Collect();
    EXPECT_FALSE(list.View().fromScene);
    ASSERT_EQ(list.FxVertices().size(), (5u + 1u) * 6u);
    // The sprite lies on the ground: its quad spans 2 along X and 4 along Z, at height 0.
    Vec3 lo(1e9f), hi(-1e9f);
    for (size_t i = 30; i < 36; ++i) {
        lo = glm::min(lo, list.FxVertices()[i].position);
        hi = glm::max(hi, list.FxVertices()[i].position);
    }
    EXPECT_NEAR(hi.x - lo.x, 2, 1e-4f);
    EXPECT_NEAR(hi.y - lo.y, 0, 1e-4f);
    EXPECT_NEAR(hi.z - lo.z, 4, 1e-4f);
}

}  // namespace
}  // namespace lf::test
