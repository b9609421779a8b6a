// The step hands the solver each island's joints in one walk of the sorted joint list instead
// of Bullet's scan of the whole list per island: many islands, some joined, some asleep, some
// pinned to the world or to a kinematic body, must come out exactly as Bullet's own would.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "physics_test_support.h"
#include "platform/physics/rigidbody.h"

namespace lf::test {
namespace {

// A limb chain: a hip and two legs, each leg jointed to the one above. `pin` joins the hip to
// the world (empty) or to a named body; no pin leaves the hip free.
std::string Chain(int i, float x, float y, float z, const std::string& pin, bool withPin) {
    const std::string n = "Chain" + std::to_string(i);
    auto joint = [](const std::string& to) {
        return R"({"type": "ConfigurableJoint", "fields": {)" +
               (to.empty() ? std::string() : R"("connectedBody": ")" + to + R"(", )") +
               R"("xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
                  "angularXMotion": "Limited", "angularYMotion": "Limited", "angularZMotion": "Limited",
                  "lowAngularXLimit": -40, "highAngularXLimit": 60, "angularYLimit": 30, "angularZLimit": 30}})";
    };
    char at[96];
    std::snprintf(at, sizeof at, "[%g, %g, %g]", x, y, z);
    return R"({"name": ")" + n + R"(", "layer": "Ragdoll", "position": )" + at + R"(,
   "components": [{"type": "Rigidbody", "fields": {"mass": 3}}, {"type": "BoxCollider", "fields": {"size": [0.4, 0.3, 0.3]}})" +
           (withPin ? ", " + joint(pin) : std::string()) + R"(],
   "children": [{"name": "Leg", "position": [0.1, -0.45, 0],
     "components": [{"type": "Rigidbody", "fields": {"mass": 2}}, {"type": "BoxCollider", "fields": {"size": [0.15, 0.5, 0.15]}}, )" +
           joint(n) + R"(],
     "children": [{"name": "Foot", "position": [0, -0.5, 0.1],
       "components": [{"type": "Rigidbody", "fields": {"mass": 1}}, {"type": "BoxCollider", "fields": {"size": [0.15, 0.4, 0.15]}}, )" +
           joint(n + "/Leg") + R"(]}]}]})";
}

// Sixty chains: most dropped apart (an island each, asleep once they lie still), some in heaps
// that join them into bigger islands, some hanging from the world or from a kinematic arm.
std::string ManyIslands() {
    std::string objects = R"({"name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [60, 1, 60]}}]},
  {"name": "Arm", "position": [0, 3, 0], "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}]})";
    for (int i = 0; i < 60; ++i) {
        const bool heap = i % 7 == 0;
        const float x = heap ? 0.3f * static_cast<float>(i % 3) : -20.0f + 2.5f * static_cast<float>(i % 16);
        const float z = heap ? 6.0f : -15.0f + 3.0f * static_cast<float>(i / 16);
        const float y = heap ? 1.2f + 0.8f * static_cast<float>(i / 7) : 1.0f + 0.1f * static_cast<float>(i % 5);
        const bool pinned = i % 11 == 3;
        objects += ",\n  " + Chain(i, x, y, z, i % 2 ? "Arm" : "", pinned);
    }
    return R"({"name": "Many islands", "objects": [)" + objects + "]}";
}

class IslandWalk : public PhysicsScene {
public:
    void SetUp() override { ASSERT_TRUE(LoadJson(ManyIslands())); }

    // Every body's pose after every step, exactly.
    std::vector<std::string> Play(bool walk) {
        physics().BackendInternal().SetIslandWalkInternal(walk);
        std::vector<std::string> trace;
        char line[160];
        for (int step = 0; step < 200; ++step) {
            // The arm swings, dragging what hangs from it.
            Get("Arm").transform().SetPosition({std::sin(0.05f * static_cast<float>(step)), 3, 0});
            Steps(1);
            for (const auto& o : world.Objects()) {
                if (!o->Alive() || !o->GetComponent<Rigidbody>()) continue;
                const Vec3 p = o->transform().Position();
                const Quat q = o->transform().Rotation();
                std::snprintf(line, sizeof line, "%d %s %a %a %a %a %a %a %a", step, o->name.c_str(), p.x, p.y, p.z,
                              q.w, q.x, q.y, q.z);
                trace.emplace_back(line);
            }
        }
        return trace;
    }
};

TEST_F(IslandWalk, StepsExactlyAsBulletsOwnIslandCallback) {
    const std::vector<std::string> walked = Play(true);
    struct SecondWorld : IslandWalk {
        void TestBody() override {}
    } bullets;
    bullets.SetUp();
    const std::vector<std::string> scanned = bullets.Play(false);
    ASSERT_EQ(walked.size(), scanned.size());
    for (size_t i = 0; i < walked.size(); ++i) ASSERT_EQ(walked[i], scanned[i]) << "line " << i;
    EXPECT_TRUE(Errors().empty());
    // The scene must have come to rest in part, or the walk never skipped a sleeping island.
    int asleep = 0;
    for (const auto& o : world.Objects())
        if (const Rigidbody* rb = o->Alive() ? o->GetComponent<Rigidbody>() : nullptr; rb && rb->IsSleeping()) ++asleep;
    EXPECT_GT(asleep, 0);
}

}  // namespace
}  // namespace lf::test
