/*
 * Adds physics before any scene is loaded and keeps the error-level log lines of the fixture's
 * whole life. Both loaders use build index 1 and turn a failed Result into a test failure plus a
 * false return, so the test itself must stop on false.
 */
#include "support/physics_scene_test.h"

#include <nlohmann/json.hpp>

namespace lf::test {

PhysicsSceneTest::PhysicsSceneTest() : module_(&world.AddModule<PhysicsModule>(world)) {
    previousSink_ = Log::SetSink([this](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors_.emplace_back(line);
    });
}

// The sink captures this, so it has to go before errors_ is destroyed; world is destroyed after
// this body.
PhysicsSceneTest::~PhysicsSceneTest() { Log::SetSink(previousSink_); }

bool PhysicsSceneTest::LoadFrom(const std::string& folder, const std::string& file) {
    const Result<> loaded = world.LoadSceneFile(std::string(LASHFALL_TEST_DATA) + "/" + folder + "/" + file, 1);
    EXPECT_TRUE(loaded.Ok()) << loaded.Message();
    return loaded.Ok();
}

bool PhysicsSceneTest::LoadJson(const std::string& text) {
    const Result<> loaded = world.LoadSceneJson(nlohmann::json::parse(text), "test", 1);
    EXPECT_TRUE(loaded.Ok()) << loaded.Message();
    return loaded.Ok();
}

GameObject& PhysicsSceneTest::Get(const std::string& path) {
    GameObject* o = world.Find(path);
    if (!o) {
        ADD_FAILURE() << "no object " << path;
        // Lets the caller's statement finish once the failure is recorded. It is shared and
        // outlives the test, so changes made to it stay.
        static GameObject none("none");
        return none;
    }
    return *o;
}

}  // namespace lf::test
