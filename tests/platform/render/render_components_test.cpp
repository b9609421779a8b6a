// Line, mesh and sprite renderers as data: scene fields, the dump, and the line's point buffer.
#include <nlohmann/json.hpp>

#include "platform/core/scene_dump.h"
#include "platform/render/line_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_fixture.h"
#include "platform/render/skinned_mesh_renderer.h"
#include "platform/render/sprite_renderer.h"
#include "support/log_capture.h"

namespace lf::test {
namespace {

class LineTest : public RenderFixture {};

// Each point's x is its own index, so a shrink that kept the wrong end or shifted the points would
// show up in the values read back.
TEST_F(LineTest, ReducingTheCountKeepsTheLeadingPointsAndGrowingAddsOrigins) {
    Load(R"({"objects":[{"name":"Whip","components":[{"type":"LineRenderer"}]}]})");
    LineRenderer& line = Get<LineRenderer>("Whip");
    EXPECT_EQ(line.PositionCount(), 0);
    line.SetPositionCount(13);
    for (int i = 0; i < 13; ++i) line.SetPosition(i, {float(i), 1, 2});
    line.SetPositionCount(2);
    EXPECT_EQ(line.PositionCount(), 2);
    EXPECT_EQ(line.GetPosition(0), Vec3(0, 1, 2));
    EXPECT_EQ(line.GetPosition(1), Vec3(1, 1, 2));
    // This zero alone does not prove that the old point (2, 1, 2) was dropped, since the index is
    // out of range here. The same read after growing to 4 does, because index 2 is then valid
    // again.
    EXPECT_EQ(line.GetPosition(2), Vec3(0));  // past the count
    line.SetPositionCount(4);                // the old third point does not come back
    EXPECT_EQ(line.GetPosition(2), Vec3(0));
    EXPECT_EQ(line.GetPosition(1), Vec3(1, 1, 2));
}

// Counts are clamped into 0..kMaxPositions, while writes at a bad index are dropped. The four bad
// calls here together log a single line, which names the object so the scene's author can find it.
TEST_F(LineTest, OutOfRangeCountsAndIndicesAreClampedOrIgnoredAndSaidOnce) {
    Load(R"({"objects":[{"name":"Whip","components":[{"type":"LineRenderer"}]}]})");
    LineRenderer& line = Get<LineRenderer>("Whip");
    LogCapture log;
    line.SetPositionCount(1000);
    EXPECT_EQ(line.PositionCount(), LineRenderer::kMaxPositions);
    line.SetPositionCount(-3);
    EXPECT_EQ(line.PositionCount(), 0);
    line.SetPositionCount(2);
    line.SetPosition(2, {9, 9, 9});
    line.SetPosition(-1, {9, 9, 9});
    // An index clamped to the last point would have put (9, 9, 9) here.
    EXPECT_EQ(line.GetPosition(1), Vec3(0));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"Whip\""), std::string::npos) << log.lines[0];
}

// Hand's quarter turn about Y takes the local point (0, 0, 2) to (2, 0, 0), and its position (1,
// 2, 3) then moves it to (3, 2, 3).
TEST_F(LineTest, LocalPointsFollowTheRenderersTransform) {
    Load(R"({"objects":[{"name":"Hand","position":[1,2,3],"rotation":[0,90,0],"children":[
      {"name":"Whip","components":[{"type":"LineRenderer","fields":{"useWorldSpace":false,
        "positions":[[0,0,0],[0,0,2]]}}]}]}]})");
    LineRenderer& line = Get<LineRenderer>("Hand/Whip");
    EXPECT_EQ(line.PositionCount(), 2);
    EXPECT_NEAR(glm::distance(line.WorldPosition(1), Vec3(3, 2, 3)), 0, 1e-5f);  // +Z turned to +X
    // The flag changes how the stored points are read, not the points themselves: the same (0, 0,
    // 2) now counts as a world position and Hand's transform no longer applies.
    line.useWorldSpace = true;
    EXPECT_EQ(line.WorldPosition(1), Vec3(0, 0, 2));
}

class RendererFields : public RenderFixture {};

TEST_F(RendererFields, ScenesSetMaterialsAndTheDumpWritesThemBack) {
    Load(R"({"objects":[
      {"name":"Bomb","components":[{"type":"MeshRenderer","fields":{"mesh":"Bomb","size":[0.5,0.5,0.5],
        "materials":[{"name":"Shell","color":[0.1,0.1,0.1,1]},{"color":[1,0.5,0]}]}}]},
      {"name":"Marker","components":[{"type":"SpriteRenderer","fields":{"sprite":"Ring","size":[2,2]}}]},
      {"name":"Whip","components":[{"type":"LineRenderer","fields":{"positions":[[1,2,3]],"color":[1,0,0,1]}}]}]})");
    const MeshRenderer& bomb = Get<MeshRenderer>("Bomb");
    EXPECT_EQ(bomb.mesh, MeshKind::Bomb);
    ASSERT_EQ(bomb.materials.size(), 2u);
    EXPECT_EQ(bomb.materials[0].name, "Shell");
    // The scene gives this colour three numbers; the missing alpha is filled in as 1.
    EXPECT_EQ(bomb.materials[1].color, (Color{1, 0.5f, 0, 1}));

    // The dump uses the scene's own layout, with the mesh written as its name rather than a
    // number, so the checks follow the same keys as the JSON above.
    const nlohmann::json dump = DumpObject(Find("Bomb"));
    const auto& fields = dump["components"][0]["fields"];
    EXPECT_EQ(fields["mesh"], "Bomb");
    EXPECT_EQ(fields["materials"][0]["name"], "Shell");
    EXPECT_EQ(fields["materials"][1]["color"][1].get<float>(), 0.5f);
    const nlohmann::json whip = DumpObject(Find("Whip"));
    EXPECT_EQ(whip["components"][0]["fields"]["positions"], nlohmann::json::parse("[[1.0,2.0,3.0]]"));
}

TEST_F(RendererFields, BadFieldsNameWhatIsWrong) {
    // `fields` holds the whole component object, its type included; the loop wraps it in a scene
    // with one object. `says` need only appear somewhere in the error, so the text around it may
    // change freely.
    struct Case { const char* fields; const char* says; };
    const Case cases[] = {
        {R"({"type":"MeshRenderer","fields":{"mesh":"Teapot"}})", "expected one of Box"},
        {R"({"type":"MeshRenderer","fields":{"materials":[{"colour":[1,1,1]}]}})", "unknown material key \"colour\""},
        {R"({"type":"MeshRenderer","fields":{"materials":[{"color":"red"}]}})", "color: expected [r, g, b, a]"},
        {R"({"type":"MeshRenderer","fields":{"materials":[[1,1,1]]}})", "expected a material"},
        {R"({"type":"LineRenderer","fields":{"positions":[[1,2]]}})", "[0]: expected [x, y, z]"},
    };
    for (const Case& c : cases) {
        const std::string err = LoadError(std::string(R"({"objects":[{"name":"X","components":[)") + c.fields + "]}]}");
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    nlohmann::json tooMany = nlohmann::json::array();
    // The `<=` makes one point more than kMaxPositions. A scene with too many points fails to
    // load, unlike SetPositionCount, which clamps the count and carries on.
    for (int i = 0; i <= LineRenderer::kMaxPositions; ++i) tooMany.push_back({0, 0, i});
    const std::string err = LoadError(R"({"objects":[{"name":"X","components":[{"type":"LineRenderer","fields":{"positions":)" +
                                      tooMany.dump() + "}}]}]}");
    EXPECT_NE(err.find("at most 64 points"), std::string::npos) << err;
}

// MaterialFor takes any part number from 0 up: with three slots, part 7 gets the third, and with
// no slots it gets a default Material. SetAllMaterials keeps the number of slots, except that an
// empty list grows to one so the material has somewhere to go.
TEST_F(RendererFields, OneMaterialIntoEverySlotAndPartsBeyondTheSlotsUseTheLast) {
    Load(R"({"objects":[{"name":"Body","components":[{"type":"MeshRenderer","fields":{
      "materials":[{"name":"Skin"},{"name":"Shirt"},{"name":"Belt"}]}}]}]})");
    MeshRenderer& body = Get<MeshRenderer>("Body");
    EXPECT_EQ(body.MaterialFor(1).name, "Shirt");
    EXPECT_EQ(body.MaterialFor(7).name, "Belt");
    const Material dead{"Dead", {0.3f, 0.3f, 0.3f, 1}};
    body.SetAllMaterials(dead);
    ASSERT_EQ(body.materials.size(), 3u);
    for (int part = 0; part < 3; ++part) EXPECT_EQ(body.MaterialFor(part), dead);
    body.materials.clear();
    EXPECT_EQ(body.MaterialFor(0), Material{});
    body.SetAllMaterials(dead);
    EXPECT_EQ(body.materials.size(), 1u);
}

// A body's pieces ride on their bones; a piece whose bone is destroyed is no longer drawn, and
// one without a bone rides on the renderer's own object.
TEST_F(RendererFields, SkinPiecesFollowTheirBonesUntilTheBoneIsGone) {
    Load(R"({"objects":[{"name":"Body","position":[0,0,5],"components":[{"type":"SkinnedMeshRenderer","fields":{
        "materials":[{"name":"Skin"},{"name":"Shirt"}],
        "pieces":[{"bone":"Body/Arm","mesh":"Capsule","offset":[0,-0.2,0],"slot":1},{"mesh":"Sphere"}]}}],
      "children":[{"name":"Arm","position":[1,2,0],"rotation":[0,0,90]}]}]})");
    // The pieces stay in the list whatever happens to their bones. PieceMatrix reports through its
    // result whether a piece can be placed, so a caller must check that before using the matrix.
    const SkinnedMeshRenderer& body = Get<SkinnedMeshRenderer>("Body");
    ASSERT_EQ(body.pieces.size(), 2u);
    Mat4 m;
    ASSERT_TRUE(body.PieceMatrix(body.pieces[0], m));
    // The arm stands at (1, 2, 0) inside a body at (0, 0, 5), so at (1, 2, 5) in the world. Its
    // quarter turn about Z takes the offset (0, -0.2, 0) to (0.2, 0, 0), which gives (1.2, 2, 5).
    EXPECT_NEAR(glm::distance(Vec3(m[3]), Vec3(1.2f, 2, 5)), 0, 1e-5f);  // the offset turned with the arm
    EXPECT_EQ(body.MaterialFor(body.pieces[0].slot).name, "Shirt");
    world.DestroyImmediate(&Find("Body/Arm"));
    EXPECT_FALSE(body.PieceMatrix(body.pieces[0], m));
    ASSERT_TRUE(body.PieceMatrix(body.pieces[1], m));
    EXPECT_EQ(Vec3(m[3]), Vec3(0, 0, 5));
    // A bone path that finds nothing while loading is an error in the scene and fails the load; a
    // bone destroyed later only stops its piece from being drawn.
    const std::string err = LoadError(R"({"objects":[{"name":"B","components":[{"type":"SkinnedMeshRenderer",
        "fields":{"pieces":[{"bone":"Nowhere"}]}}]}]})");
    EXPECT_NE(err.find("bone: no object at path \"Nowhere\""), std::string::npos) << err;
    const std::string slotErr = LoadError(R"({"objects":[{"name":"B","components":[{"type":"SkinnedMeshRenderer",
        "fields":{"pieces":[{"slot":-1}]}}]}]})");
    EXPECT_NE(slotErr.find("slot: a slot is 0 or more"), std::string::npos) << slotErr;
}

// An unknown mesh name fails the load, but an unknown sprite name is reported in the log. The
// capture is set up before the load and a frame is run before the lines are counted. The exact
// count of one also shows that the known name \"Foot\" logs nothing.
TEST_F(RendererFields, AnUnknownSpriteIsSaidAtStart) {
    LogCapture log;
    Load(R"({"objects":[{"name":"Sign","components":[{"type":"SpriteRenderer","fields":{"sprite":"Smiley"}}]},
                        {"name":"Foot","components":[{"type":"SpriteRenderer","fields":{"sprite":"Foot"}}]}]})");
    Frames(1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("\"Sign\": unknown sprite \"Smiley\""), std::string::npos) << log.lines[0];
}

}  // namespace
}  // namespace lf::test
