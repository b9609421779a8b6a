// The generic single-instance bases: cached lookup, a made-up instance when the scene has none,
// and the persistent variant's first-wins rule across scene loads.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/singleton.h"

namespace lf {
namespace {

class SoloProbe : public Singleton<SoloProbe> {
    LF_COMPONENT(SoloProbe, Singleton<SoloProbe>)
public:
    int id = 0;
    void Reflect(Reflector& r) override {}
};
LF_REGISTER_COMPONENT(SoloProbe)

class KeptProbe : public SingletonPersistant<KeptProbe> {
    LF_COMPONENT(KeptProbe, SingletonPersistant<KeptProbe>)
public:
    int awakeRest = 0;  // work done after the base step
    void Awake() override {
        Super::Awake();
        if (Instance() != this) return;
        ++awakeRest;
    }
};
LF_REGISTER_COMPONENT(KeptProbe)

bool Load(World& world, const char* text, int index = 1) {
    const Result<> loaded = world.LoadSceneJson(nlohmann::json::parse(text), "test", index);
    EXPECT_TRUE(loaded.Ok()) << loaded.Message();
    return loaded.Ok();
}

TEST(Singleton, FindsTheFirstActiveInstanceAndCachesIt) {
    World world;
    ASSERT_TRUE(Load(world, R"({"objects":[{"name":"Off","active":false,"components":[{"type":"SoloProbe"}]},
                                          {"name":"A","components":[{"type":"SoloProbe"}]},
                                          {"name":"B","components":[{"type":"SoloProbe"}]}]})"));
    SoloProbe* a = world.Find("A")->GetComponent<SoloProbe>();
    EXPECT_EQ(SoloProbe::Instance(), a);
    // Cached: turning A off does not move the instance while it lives.
    world.Find("A")->SetActive(false);
    EXPECT_EQ(SoloProbe::Instance(), a);
    // Gone: the next live one is found.
    world.Destroy(world.Find("A"));
    world.Step(1.0f / 60);
    EXPECT_EQ(SoloProbe::Instance(), world.Find("B")->GetComponent<SoloProbe>());
}

TEST(Singleton, IsALookupThatMakesNothingWhenTheSceneHasNone) {
    World world;
    ASSERT_TRUE(Load(world, R"({"objects":[{"name":"Empty"}]})"));
    const size_t objects = world.Objects().size();
    EXPECT_EQ(SoloProbe::Instance(), nullptr);
    EXPECT_EQ(SoloProbe::Instance(), nullptr);  // asking twice makes nothing either
    EXPECT_EQ(world.Objects().size(), objects);
    // Nothing cached from the empty answer: the next scene's own instance is found.
    ASSERT_TRUE(Load(world, R"({"objects":[{"name":"Real","components":[{"type":"SoloProbe"}]}]})", 2));
    EXPECT_EQ(SoloProbe::Instance(), world.Find("Real")->GetComponent<SoloProbe>());
}

TEST(SingletonPersistant, FirstWinsSurvivesLoadsAndLaterOnesRemoveThemselves) {
    World world;
    const char* scene = R"({"objects":[{"name":"Kept","components":[{"type":"KeptProbe"}]},{"name":"Other"}]})";
    ASSERT_TRUE(Load(world, scene));
    KeptProbe* first = KeptProbe::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->awakeRest, 1);
    ASSERT_TRUE(Load(world, scene, 2));  // brings a second KeptProbe
    EXPECT_EQ(KeptProbe::Instance(), first);
    world.Step(1.0f / 60);
    int kept = 0;
    for (const auto& o : world.Objects())
        if (o->Alive() && o->GetComponent<KeptProbe>()) ++kept;
    EXPECT_EQ(kept, 1);
    EXPECT_NE(world.Find("Other"), nullptr);
    EXPECT_EQ(first->awakeRest, 1);
}

}  // namespace
}  // namespace lf
