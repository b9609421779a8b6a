// Bodies carried by bodies: a falling cart holding a kinematic pole that holds a free bob, the
// same chain through a plain, turned transform, and a kinematic arm with a kinematic hand. After
// every step each dynamic body's transform must say where physics put it, and each kinematic
// body must stand where its transform is, whatever happened to the chains in between.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "physics_test_support.h"
#include "platform/physics/rigidbody.h"

namespace lf::test {
namespace {

// Destroys its target at once when its object first touches something.
class DestroyOnHit : public Component {
    LF_COMPONENT(DestroyOnHit, Component)
public:
    GameObject* target = nullptr;
    std::int64_t step = -1;
    void OnCollisionEnter(const Collision&) override {
        if (!target) return;
        gameObject().GetWorld()->DestroyImmediate(target);
        target = nullptr;
        step = PhysicsModule::Of(gameObject().GetWorld())->StepCount();
    }
};
LF_REGISTER_COMPONENT(DestroyOnHit)

class BodyChains : public PhysicsScene {
public:
    using PhysicsScene::Get;
    using PhysicsScene::physics;
    using PhysicsScene::world;
    void SetUp() override { Load("body_chains.json"); }

    // Steps with the arm swept sideways and turned, so its hand is fed a new pose each time.
    void Run(int steps) {
        for (int i = 0; i < steps; ++i) {
            Transform& arm = Get("Arm").transform();
            arm.SetPositionAndRotation(arm.Position() + Vec3(0, 0, 0.05f), arm.Rotation() * math::Euler({0, 3, 0}));
            Steps(1);
            ExpectInPlace();
        }
    }

    // Dynamic bodies: the transform holds the body's pose. Kinematic bodies with no dynamic body
    // above them: the body holds the transform's pose (nothing moved them since the feed).
    void ExpectInPlace() {
        for (const std::string path : {"CartA", "CartA/PoleA", "CartA/PoleA/BobA", "CartB", "CartB/Mount/PoleB",
                                       "CartB/Mount/PoleB/BobB", "CartA/PoleA/BobB", "Arm", "Arm/Hand"}) {
            Transform* t = world.Find(path) ? &world.Find(path)->transform() : nullptr;
            Rigidbody* rb = t ? t->gameObject().GetComponent<Rigidbody>() : nullptr;
            if (!rb || !rb->Enabled() || physics().BodyOf(*rb) == kNoBody) continue;
            bool underDynamic = false;
            for (Transform* p = t->Parent(); p; p = p->Parent())
                if (auto* above = p->gameObject().GetComponent<Rigidbody>(); above && !above->IsKinematic())
                    underDynamic = true;
            if (rb->IsKinematic() && underDynamic) continue;
            const Pose body = physics().BackendInternal().GetPose(physics().BodyOf(*rb));
            EXPECT_LT(glm::distance(body.position, t->Position()), 1e-4f) << path << " at step " << physics().StepCount();
            EXPECT_GT(std::fabs(glm::dot(body.rotation, t->Rotation())), 1 - 1e-5f) << path;
        }
    }
};

TEST_F(BodyChains, CarriedBodiesStayWhereTheStepPutThem) {
    const Vec3 bobA = Get("CartA/PoleA/BobA").transform().Position();
    const Vec3 bobB = Get("CartB/Mount/PoleB/BobB").transform().Position();
    Run(25);
    // All of them fell, and the free bobs fell as free bodies do, not dragged by their carts.
    EXPECT_LT(Get("CartA/PoleA/BobA").transform().Position().y, bobA.y - 0.5f);
    EXPECT_NEAR(Get("CartA/PoleA/BobA").transform().Position().x, bobA.x, 1e-3f);
    EXPECT_NEAR(Get("CartB/Mount/PoleB/BobB").transform().Position().x, bobB.x, 1e-3f);
    EXPECT_GT(glm::distance(Get("Arm/Hand").transform().Position(), Vec3(-10, 3, 2)), 1.0f);
}

// What happens to the chains after eight steps; twenty more follow, checked one by one.
struct ChainChange {
    const char* name;
    void (*apply)(BodyChains&);
    void (*after)(BodyChains&);  // more to check at the end, or null
};

void PrintTo(const ChainChange& c, std::ostream* os) { *os << c.name; }

const ChainChange kChainChanges[] = {
    {"BobSwitchedOffAndOn",
     [](BodyChains& s) {
         Rigidbody& bob = s.Get<Rigidbody>("CartA/PoleA/BobA");
         bob.SetEnabled(false);
         s.Run(2);
         EXPECT_EQ(s.physics().BodyOf(bob), kNoBody);
         bob.SetEnabled(true);
     },
     nullptr},
    {"PoleLetGoThenHeldAgain",
     [](BodyChains& s) {
         s.Get<Rigidbody>("CartA/PoleA").SetIsKinematic(false);
         s.Get<Rigidbody>("Arm").SetIsKinematic(false);  // the hand now rides on a falling body
         s.Run(5);
         s.Get<Rigidbody>("CartA/PoleA").SetIsKinematic(true);
     },
     nullptr},
    {"BobMovedUnderAnotherPoleAndHandMadeARoot",
     [](BodyChains& s) {
         s.Get("CartB/Mount/PoleB/BobB").transform().SetParent(&s.Get("CartA/PoleA").transform());
         s.Get("Arm/Hand").transform().SetParent(nullptr);
     },
     [](BodyChains& s) { EXPECT_NE(s.world.Find("CartA/PoleA/BobB"), nullptr); }},
    {"PoleDestroyedAtOnceInsideAStep",
     [](BodyChains& s) { s.Get("Dropper").AddComponent<DestroyOnHit>()->target = &s.Get("CartA/PoleA"); },
     [](BodyChains& s) {
         // The pole and its bob went in the middle of a step; the rest kept going.
         EXPECT_EQ(s.world.Find("CartA/PoleA"), nullptr);
         EXPECT_GT(s.Get<DestroyOnHit>("Dropper").step, 8);
         EXPECT_LT(s.Get("CartA").transform().Position().y, 6.5f);
     }},
};

class ChangedChains : public BodyChains, public ::testing::WithParamInterface<ChainChange> {};

TEST_P(ChangedChains, AreFedAndWrittenRight) {
    Run(8);
    GetParam().apply(*this);
    Run(20);
    if (GetParam().after) GetParam().after(*this);
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

INSTANTIATE_TEST_SUITE_P(BodyChains, ChangedChains, ::testing::ValuesIn(kChainChanges),
                         [](const ::testing::TestParamInfo<ChainChange>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace lf::test
