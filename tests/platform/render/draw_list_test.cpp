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
