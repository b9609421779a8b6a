// Static single instances belong to their world: they read empty while another world is
// current and once their own world has ended, so no test or scene load reaches an old object.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/singleton.h"
#include "platform/core/static_instance.h"
#include "platform/core/world.h"

namespace lf {
namespace {

class HudProbe : public Component {
    LF_COMPONENT(HudProbe, Component)
public:
    static inline StaticInstance<HudProbe> Instance;
    void Awake() override {
        if (!Instance) Instance = this;
    }
    void Reflect(Reflector& r) override {}
};
LF_REGISTER_COMPONENT(HudProbe)

class CachedProbe : public Singleton<CachedProbe> {
    LF_COMPONENT(CachedProbe, Singleton<CachedProbe>)
public:
    void Reflect(Reflector& r) override {}
};
LF_REGISTER_COMPONENT(CachedProbe)

HudProbe* AddProbe(World& world, const char* name) { return world.CreateObject(name)->AddComponent<HudProbe>(); }

TEST(StaticInstance, ReadsOnlyTheCurrentWorldsInstanceAndForgetsItWithItsWorld) {
    auto first = std::make_unique<World>();
    HudProbe* a = AddProbe(*first, "A");
    EXPECT_EQ(HudProbe::Instance(), a);
    AddProbe(*first, "Second in the same world");
    EXPECT_EQ(HudProbe::Instance(), a);  // the first one created keeps it
    {
        World beside;  // current now
        EXPECT_EQ(HudProbe::Instance(), nullptr);
        EXPECT_FALSE(HudProbe::Instance);
        HudProbe* b = AddProbe(beside, "B");
        EXPECT_EQ(HudProbe::Instance(), b);
    }
    // The world beside ended and took its instance with it; the first world's was replaced
    // while the other was current, so it reads empty rather than stale.
    EXPECT_EQ(HudProbe::Instance(), nullptr);
    HudProbe* again = AddProbe(*first, "Again");
    EXPECT_EQ(HudProbe::Instance(), again);
    first.reset();
    World next;
    EXPECT_EQ(HudProbe::Instance(), nullptr);
    HudProbe::Instance = nullptr;  // clearing by hand is allowed too
    EXPECT_FALSE(HudProbe::Instance);
}

TEST(StaticInstance, ASingletonOfAWorldBesideIsNotAnsweredButFoundAgainInTheCurrentOne) {
    auto first = std::make_unique<World>();
    GameObject* holder = first->CreateObject("Hud");
    CachedProbe* own = holder->AddComponent<CachedProbe>();
    EXPECT_EQ(CachedProbe::Instance(), own);
    {
        World beside;
        EXPECT_EQ(CachedProbe::Instance(), nullptr);  // none in this world, and the other's is not answered
        CachedProbe* made = beside.CreateObject("Hud")->AddComponent<CachedProbe>();
        ASSERT_NE(made, nullptr);
        EXPECT_NE(made, own);
        EXPECT_EQ(made->gameObject().GetWorld(), &beside);
        EXPECT_EQ(CachedProbe::Instance(), made);
    }
    EXPECT_EQ(CachedProbe::Instance(), own);  // looked up again in the first world
}

TEST(StaticInstance, AnObjectHeldStaticallyBelongsToItsWorldToo) {
    static StaticInstance<GameObject> held;
    auto first = std::make_unique<World>();
    GameObject* a = first->CreateObject("A");
    held = a;
    EXPECT_EQ(held(), a);
    {
        World beside;
        EXPECT_EQ(held(), nullptr);
    }
    held = first->CreateObject("B");
    first->DestroyImmediate(held());
    EXPECT_FALSE(held) << "a destroyed object reads empty";
    held = a;
    first.reset();
    World next;
    EXPECT_FALSE(held) << "forgotten with its world";
}

}  // namespace
}  // namespace lf
