// Bodies piled on one another where a scene starts: counted as the world would pair them, and
// a scene of thousands at one point refused before it costs a pair.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/scene_builder.h"
#include "platform/physics/layer_matrix.h"
#include "platform/physics/starting_overlaps.h"
#include "support/physics_scene_test.h"
#include "support/succeeded.h"

namespace lf::test {
namespace {

using nlohmann::json;

json Entry(const std::string& name, const Vec3& at, json components, const std::string& layer = "Default") {
    return {{"name", name}, {"layer", layer}, {"position", {at.x, at.y, at.z}}, {"components", std::move(components)}};
}
json Crate(const std::string& name, const Vec3& at, const std::string& layer = "Default") {
    return Entry(name, at, json::array({{{"type", "Rigidbody"}}, {{"type", "BoxCollider"}}}), layer);
}
json Pile(int count, const Vec3& at) {
    json objects = json::array();
    for (int i = 0; i < count; ++i) objects.push_back(Crate("Crate" + std::to_string(i), at));
    return objects;
}

class StartingOverlapsTest : public PhysicsSceneTest {
protected:
    // The scene built (in no world yet) and counted, as a load checks it; kept until the next.
    StartingOverlaps Count(const json& objects, std::size_t limit = kMaxStartingPairs) {
        built = {};
        SceneBuilder builder(world.TemplateFolders(), "test", &world);
        EXPECT_TRUE(Succeeded(builder.BuildScene({{"objects", objects}}, built)));
        std::vector<StartingBody> bodies = StartingBodiesOf(built.objects);
        return CountStartingOverlaps(bodies, physics().Layers(), limit);
    }
    BuiltObjects built;
};

// What the broadphase leaves out is left out of the count too: two static bodies, two solid
// non-dynamic ones, a body and the trigger it carries, a pair the layer table ignores, a
// collider switched off, a body on an inactive object. A body whose only collider is off is a
// point to the broadphase, and pairs all the same.
TEST_F(StartingOverlapsTest, CountsThePairsTheWorldMakesOfTheSameScene) {
    const Vec3 pile{0, 3, 0}, side{6, 3, 0};
    const json box = {{"type", "BoxCollider"}};
    json objects = json::array(
        {Entry("Ground", {0, -0.5f, 0}, json::array({{{"type", "BoxCollider"}, {"fields", {{"size", {40, 1, 40}}}}}}),
               "Ground"),
         Crate("A", pile), Crate("B", pile), Crate("C", pile),  // 3 pairs
         // Kinematic: 3 pairs with the crates. Static: 3 more, none with the kinematic one.
         Entry("Lift", pile, json::array({{{"type", "Rigidbody"}, {"fields", {{"isKinematic", true}}}}, box})),
         Entry("Post", pile, json::array({box})),
         Entry("Off", pile, json::array({{{"type", "BoxCollider"}, {"enabled", false}}})),
         Entry("Bare", pile,
               json::array({{{"type", "Rigidbody"}}, {{"type", "BoxCollider"}, {"enabled", false}}})),  // 5
         Crate("Limb", side, "Ragdoll"), Crate("Alone", {-6, 3, 0})});
    json asleep = Crate("Asleep", pile);
    asleep["active"] = false;
    objects.push_back(asleep);
    // A crate carrying a trigger beside a limb: the crates pair, the trigger's layer ignores
    // limbs and it never pairs with its own crate. 1 pair.
    json carrier = Crate("Carrier", side);
    carrier["children"] = json::array({Entry(
        "Reach", {0, 0, 0},
        json::array({{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {3, 3, 3}}}}}}), "Trigger")});
    objects.push_back(carrier);

    const StartingOverlaps counted = Count(objects);
    EXPECT_EQ(counted.pairs, 15u);
    ASSERT_TRUE(LoadJson(json{{"objects", objects}}.dump()));
    EXPECT_EQ(physics().BackendInternal().PairCountInternal(), 15);
}

// Boxes that touch pair, in Bullet as here; a hair apart they do not, along every axis.
TEST_F(StartingOverlapsTest, TouchingBoxesPairAndBoxesAHairApartDoNot) {
    LayerMatrix layers;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float gap : {0.0f, 1e-3f}) {
            std::vector<StartingBody> bodies(2);
            for (StartingBody& b : bodies) b.desc.motion = MotionType::Dynamic;
            bodies[0].min = Vec3(0), bodies[0].max = Vec3(1);
            bodies[1].min = Vec3(0.5f), bodies[1].max = Vec3(1.5f);
            bodies[1].min[axis] = 1 + gap, bodies[1].max[axis] = 2 + gap;
            SCOPED_TRACE("axis " + std::to_string(axis) + ", gap " + std::to_string(gap));
            EXPECT_EQ(CountStartingOverlaps(bodies, layers, 10).pairs, gap == 0 ? 1u : 0u);
        }
    }
}

TEST_F(StartingOverlapsTest, APileIsCountedInFullUpToTheLimitAndStopsOnePast) {
    // 40 at one point make 780 pairs; a column of 40 far apart makes none.
    EXPECT_EQ(Count(Pile(40, {0, 3, 0})).pairs, 780u);
    EXPECT_EQ(Count(Pile(40, {0, 3, 0}), 780).pairs, 780u);
    const StartingOverlaps over = Count(Pile(40, {0, 3, 0}), 779);
    EXPECT_EQ(over.pairs, 780u);
    ASSERT_NE(over.busiest, nullptr);
    EXPECT_EQ(over.busiest->name.rfind("Crate", 0), 0u);
    EXPECT_GE(over.busiestPairs, 39u);
    json column = json::array();
    for (int i = 0; i < 40; ++i) column.push_back(Crate("Crate" + std::to_string(i), {0, 3.0f + 2 * i, 0}));
    EXPECT_EQ(Count(column).pairs, 0u);
}

// 10 000 crates at one point: 50 million pairs, once over 10 GB and no end. Refused whole,
// before a body is made, naming the busiest; 200 (19 900 pairs) still load.
TEST_F(StartingOverlapsTest, AScenePiledInThousandsIsRefusedBeforeItCostsAPair) {
    ASSERT_TRUE(LoadJson(R"({"objects":[{"name":"Old","components":[{"type":"BoxCollider"}]}]})"));
    const Result<> refused = world.LoadSceneJson({{"objects", Pile(10000, {0, 3, 0})}}, "pile.json", 1);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error().file, "pile.json");
    EXPECT_EQ(refused.Error().path.rfind("Crate", 0), 0u);
    EXPECT_EQ(refused.Error().what.substr(refused.Error().what.find(" others")),
              " others where the scene starts, and in all more than 20000 pairs of bodies do, the most a scene may "
              "start with: spread them out");
    EXPECT_NE(world.Find("Old"), nullptr) << "the loaded scene stays";
    EXPECT_EQ(physics().BackendInternal().BodyCount(), 1);

    EXPECT_TRUE(Succeeded(world.LoadSceneJson({{"objects", Pile(200, {0, 3, 0})}}, "pile.json", 1)));
    EXPECT_EQ(physics().BackendInternal().PairCountInternal(), 19900);
}

}  // namespace
}  // namespace lf::test
