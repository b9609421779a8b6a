// A step runs the narrowphase only on pairs whose boxes meet or that still hold points: no
// contact or trigger overlap may come earlier, later or not at all for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "physics_test_support.h"
#include "platform/physics/rigidbody.h"

namespace lf::test {
namespace {

using Strings = std::vector<std::string>;

// A ball, a crate and a two-part dummy dropped from different heights, a stick thrown at a wall
// fast enough to be swept, and a zone the ball falls through.
constexpr const char* kDrops = R"({"name": "Drops", "objects": [
  {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}, {"type": "PhysicsProbe"}]},
  {"name": "Wall", "position": [12, 2, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 4, 4]}}, {"type": "PhysicsProbe"}]},
  {"name": "Zone", "position": [0, 1.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [2, 0.5, 2], "isTrigger": true}}, {"type": "PhysicsProbe"}]},
  {"name": "Ball", "position": [0, 3, 0],
   "components": [{"type": "Rigidbody", "fields": {"mass": 2}}, {"type": "SphereCollider", "fields": {"radius": 0.25}},
                  {"type": "PhysicsProbe"}]},
  {"name": "Crate", "position": [3, 5, 0],
   "components": [{"type": "Rigidbody", "fields": {"mass": 5}}, {"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 0.6]}},
                  {"type": "PhysicsProbe"}]},
  {"name": "Dummy", "position": [-3, 4, 0],
   "components": [{"type": "Rigidbody", "fields": {"mass": 4}}, {"type": "PhysicsProbe"}],
   "children": [{"name": "ArmL", "position": [-0.4, 0, 0], "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}]},
                {"name": "ArmR", "position": [0.4, 0, 0], "components": [{"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}]}]},
  {"name": "Stick", "position": [6, 2, 0],
   "components": [{"type": "Rigidbody", "fields": {"mass": 1, "useGravity": false}},
                  {"type": "CapsuleCollider", "fields": {"radius": 0.05, "height": 0.4}}, {"type": "PhysicsProbe"}]}
]})";

class NarrowphaseGate : public PhysicsScene {
protected:
    struct Heard {
        Strings events;
        std::vector<std::int64_t> steps;
    };

    // What each probe heard in 150 steps of the drops, with the gate on or off.
    std::vector<Heard> PlayDrops(bool gate) {
        EXPECT_TRUE(LoadJson(kDrops));
        physics().BackendInternal().SetNarrowphaseGateInternal(gate);
        const std::int64_t start = physics().StepCount();
        Steps(1);
        Get<Rigidbody>("Stick").SetVelocity({150, 0, 0});  // 3 m a step: it crosses the wall's box in one
        Steps(149);
        std::vector<Heard> heard;
        for (const char* name : {"Ground", "Wall", "Zone", "Ball", "Crate", "Dummy", "Stick"}) {
            const auto& probe = Get<PhysicsProbe>(name);
            heard.push_back({probe.events, probe.steps});
            for (std::int64_t& step : heard.back().steps) step -= start;
        }
        return heard;
    }
};

TEST_F(NarrowphaseGate, EveryContactAndOverlapComesInTheSameStepAsWithoutIt) {
    const std::vector<Heard> gated = PlayDrops(true);
    const std::vector<Heard> plain = PlayDrops(false);
    ASSERT_EQ(gated.size(), plain.size());
    for (size_t i = 0; i < gated.size(); ++i) {
        EXPECT_EQ(gated[i].events, plain[i].events) << "probe " << i;
        EXPECT_EQ(gated[i].steps, plain[i].steps) << "probe " << i;
    }
    // The scene does what it is for: every drop lands, the stick hits the wall.
    EXPECT_EQ(gated[0].events.size(), 4u);  // the ball, the crate and the dummy's two parts
    EXPECT_EQ(gated[1].events, (Strings{"hit Stick"}));
    EXPECT_EQ(gated[2].events, (Strings{"enter Ball", "exit Ball"}));
}

// A pair whose boxes part in one step still holds the points of the step before: they must be
// cleared then, not once the broadphase drops the pair (which may be never while they stay close).
TEST_F(NarrowphaseGate, AZoneLiftedClearIsLeftInThatStepAndEnteredOnItsReturn) {
    ASSERT_TRUE(LoadJson(R"({"name": "Carried zone", "objects": [
      {"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
       "components": [{"type": "BoxCollider", "fields": {"size": [20, 1, 20]}}]},
      {"name": "Ball", "position": [1, 0.25, 1],
       "components": [{"type": "Rigidbody", "fields": {"mass": 2}}, {"type": "SphereCollider", "fields": {"radius": 0.25}}]},
      {"name": "Zone", "position": [1, 0.5, 1],
       "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}},
                      {"type": "BoxCollider", "fields": {"size": [1, 0.8, 1], "isTrigger": true}}, {"type": "PhysicsProbe"}]}
    ]})"));
    Steps(10);
    ASSERT_EQ(Events("Zone"), (Strings{"enter Ball"}));
    // Lifted clear of the ball by a few centimetres: their boxes part, the broadphase's fattened
    // ones still meet, so the pair stays.
    Get("Zone").transform().SetPosition({1, 1, 1});
    Steps(1);
    const std::int64_t carried = physics().StepCount();
    Get("Zone").transform().SetPosition({1, 0.5, 1});
    Steps(1);
    const auto& zone = Get<PhysicsProbe>("Zone");
    ASSERT_EQ(zone.events, (Strings{"enter Ball", "exit Ball", "enter Ball"}));
    EXPECT_EQ(zone.steps[1], carried);
    EXPECT_EQ(zone.steps[2], carried + 1);
}

}  // namespace
}  // namespace lf::test
