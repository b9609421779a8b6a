// Gravity and "queries hit triggers" belong to one world: changing them in one world reaches
// neither a world alive beside it nor the next one made.
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"

namespace lf {
namespace {

// A world with physics, a falling ball at the origin and a trigger box around (5, 0, 0).
struct SettingsWorld {
    World world;
    PhysicsModule& physics = world.AddModule<PhysicsModule>(world);
    Rigidbody* ball;
    SettingsWorld() {
        GameObject* b = world.CreateObject("Ball");
        b->AddComponent<SphereCollider>()->SetRadius(0.25f);
        ball = b->AddComponent<Rigidbody>();
        GameObject* zone = world.CreateObject("Zone");
        zone->transform().SetPosition({5, 0, 0});
        auto* box = zone->AddComponent<BoxCollider>();
        box->SetSize({2, 2, 2});
        box->SetIsTrigger(true);
    }
    float FallAfterOneSecond() {
        const float start = ball->transform().Position().y;
        for (int i = 0; i < 60; ++i) world.Step(1.0f / 60);
        return start - ball->transform().Position().y;
    }
    size_t FoundInZone() {
        std::vector<Collider*> found;
        Physics::OverlapSphere({5, 0, 0}, 0.5f, found);
        return found.size();
    }
};

TEST(WorldSettings, AWorldsGravityAndQuerySettingReachNeitherAWorldBesideItNorTheNextOne) {
    auto first = std::make_unique<SettingsWorld>();  // current while alone
    EXPECT_EQ(Physics::Gravity(), Physics::kDefaultGravity);
    Physics::SetGravity({0, 0, 0});
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(first->physics.Gravity(), Vec3(0));
    EXPECT_EQ(first->FoundInZone(), 0u);
    {
        SettingsWorld beside;  // current now
        EXPECT_EQ(Physics::Gravity(), Physics::kDefaultGravity);
        EXPECT_TRUE(Physics::QueriesHitTriggers());
        EXPECT_EQ(beside.FoundInZone(), 1u);
        EXPECT_GT(beside.FallAfterOneSecond(), 4.0f);  // about 4.9 m in a second
        Physics::SetGravity({0, -20, 0});
    }
    // The first world is current again and kept its own settings.
    EXPECT_EQ(Physics::Gravity(), Vec3(0));
    EXPECT_FALSE(Physics::QueriesHitTriggers());
    EXPECT_NEAR(first->FallAfterOneSecond(), 0.0f, 1e-4f);
    first.reset();

    SettingsWorld next;
    EXPECT_EQ(next.physics.Gravity(), Physics::kDefaultGravity);
    EXPECT_TRUE(next.physics.QueriesHitTriggers());
    EXPECT_EQ(next.FoundInZone(), 1u);
}

TEST(WorldSettings, WithoutPhysicsTheDefaultsAnswerAndChangesDoNothing) {
    World bare;
    Physics::SetGravity({0, 3, 0});
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(Physics::Gravity(), Physics::kDefaultGravity);
    EXPECT_TRUE(Physics::QueriesHitTriggers());
}

}  // namespace
}  // namespace lf
