// Every mesh instance in world space, in three index runs: what the GL renderer draws in three
// calls whatever the number of shapes.
#include "platform/render/world_mesh_stream.h"

#include "platform/render/draw_list.h"
#include "platform/render/render_fixture.h"

namespace lf::test {
namespace {

class WorldMeshStreamTest : public RenderFixture {
protected:
    void Build() {
        list.Collect(world, meshes, 540, 960);
        stream.Build(list, meshes);
    }
    size_t VerticesOf(MeshKind kind, Vec3 size) {
        size_t n = 0;
        for (const MeshPart& p : meshes.Get(meshes.Find(kind, size)).parts) n += p.vertices.size();
        return n;
    }
    size_t IndicesOf(MeshKind kind, Vec3 size, int part = -1) {
        const auto& parts = meshes.Get(meshes.Find(kind, size)).parts;
        size_t n = 0;
        for (size_t i = 0; i < parts.size(); ++i)
            if (part < 0 || static_cast<int>(i) == part) n += parts[i].indices.size();
        return n;
    }
    MeshCache meshes;
    DrawList list;
    WorldMeshStream stream;
};

TEST_F(WorldMeshStreamTest, InstancesLandInWorldSpaceInThreeRuns) {
    // A box turned a quarter about Y and moved; two capsules and a see-through one; a bomb that
    // casts no shadow (two parts).
    Load(R"({"objects":[
      {"name":"Crate","position":[5,1,0],"rotation":[0,90,0],"components":[{"type":"MeshRenderer","fields":{"mesh":"Box",
        "size":[2,1,1],"materials":[{"color":[1,0,0,1]}]}}]},
      {"name":"A","position":[1,0,0],"components":[{"type":"MeshRenderer","fields":{"mesh":"Capsule","size":[0.2,1,0.2]}}]},
      {"name":"B","position":[2,0,0],"components":[{"type":"MeshRenderer","fields":{"mesh":"Capsule","size":[0.2,1,0.2]}}]},
      {"name":"Glass","components":[{"type":"MeshRenderer","fields":{"mesh":"Capsule","size":[0.2,1,0.2],
        "materials":[{"color":[1,1,1,0.5]}]}}]},
      {"name":"Bomb","components":[{"type":"MeshRenderer","fields":{"mesh":"Bomb","castShadows":false}}]}]})");
    Build();
    const Vec3 box{2, 1, 1}, capsule{0.2f, 1, 0.2f}, bomb{1, 1, 1};
    ASSERT_EQ(stream.Positions().size(), VerticesOf(MeshKind::Box, box) + 3 * VerticesOf(MeshKind::Capsule, capsule) +
                                             VerticesOf(MeshKind::Bomb, bomb));

    const IndexRun opaque = stream.Opaque(), glass = stream.Transparent(), casters = stream.Casters();
    EXPECT_EQ(opaque.first, 0u);
    EXPECT_EQ(opaque.count, IndicesOf(MeshKind::Box, box) + 2 * IndicesOf(MeshKind::Capsule, capsule) +
                                IndicesOf(MeshKind::Bomb, bomb));
    EXPECT_EQ(glass.first, opaque.count);
    EXPECT_EQ(glass.count, IndicesOf(MeshKind::Capsule, capsule));
    EXPECT_EQ(casters.first, opaque.count + glass.count);
    EXPECT_EQ(casters.count, opaque.count - IndicesOf(MeshKind::Bomb, bomb));  // the bomb casts none
    EXPECT_EQ(stream.Indices().size(), casters.first + casters.count);

    // The box came first: its vertices are the mesh's, turned and moved, red, and its normals
    // turned with it; the shadow run starts with the very same triangles.
    const MeshPart& local = meshes.Get(meshes.Find(MeshKind::Box, box)).parts[0];
    for (size_t i = 0; i < local.vertices.size(); ++i) {
        const MeshVertex& v = local.vertices[i];
        const WorldSurface& w = stream.Surfaces()[i];
        EXPECT_NEAR(glm::distance(stream.Positions()[i], Vec3(5 + v.position.z, 1 + v.position.y, -v.position.x)), 0,
                    1e-5f)
            << i;
        EXPECT_NEAR(glm::distance(w.normal, Vec3(v.normal.z, v.normal.y, -v.normal.x)), 0, 1e-5f) << i;
        EXPECT_EQ(w.color, Vec4(1, 0, 0, 1));
    }
    for (size_t i = 0; i < local.indices.size(); ++i) {
        EXPECT_EQ(stream.Indices()[i], local.indices[i]);
        EXPECT_EQ(stream.Indices()[casters.first + i], local.indices[i]);
    }
    // The see-through run points at the glass capsule's own vertices, half transparent.
    for (size_t i = glass.first; i < glass.first + glass.count; ++i)
        EXPECT_EQ(stream.Surfaces()[stream.Indices()[i]].color.a, 0.5f);
    for (const std::uint32_t index : stream.Indices()) ASSERT_LT(index, stream.Positions().size());
}

TEST_F(WorldMeshStreamTest, ARebuildKeepsNothingOfTheFrameBefore) {
    Load(R"({"objects":[
      {"name":"A","components":[{"type":"MeshRenderer","fields":{"mesh":"Capsule","size":[0.2,1,0.2]}}]},
      {"name":"Glass","components":[{"type":"MeshRenderer","fields":{"mesh":"Sphere","materials":[{"color":[1,1,1,0.5]}]}}]}]})");
    Build();
    ASSERT_GT(stream.Transparent().count, 0u);
    Find("Glass").SetActive(false);
    Find("A").transform().SetPosition({0, 3, 0});
    Build();
    EXPECT_EQ(stream.Positions().size(), VerticesOf(MeshKind::Capsule, {0.2f, 1, 0.2f}));
    EXPECT_EQ(stream.Transparent().count, 0u);
    EXPECT_EQ(stream.Casters().count, stream.Opaque().count);
    float lowest = 1e9f;
    for (const Vec3& p : stream.Positions()) lowest = std::min(lowest, p.y);
    EXPECT_NEAR(lowest, 2.5f, 1e-5f);  // moved up with its object

    Find("A").SetActive(false);
    Build();
    EXPECT_TRUE(stream.Positions().empty());
    EXPECT_TRUE(stream.Surfaces().empty());
    EXPECT_TRUE(stream.Indices().empty());
    EXPECT_EQ(stream.Opaque().count + stream.Transparent().count + stream.Casters().count, 0u);
}

}  // namespace
}  // namespace lf::test
