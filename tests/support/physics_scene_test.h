#pragma once
// The base of scenario tests with physics: a headless world with the physics module, scenes
// loaded from tests/data/<folder>, object lookups that fail the test instead of crashing, and
// the log's errors collected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_module.h"

namespace lf::test {

class PhysicsSceneTest : public ::testing::Test {
protected:
    PhysicsSceneTest();
    ~PhysicsSceneTest() override;

    // Loads tests/data/<folder>/<file> as build index 1; false (with a test failure) when it does not load.
    bool LoadFrom(const std::string& folder, const std::string& file);
    bool LoadJson(const std::string& text);

    GameObject& Get(const std::string& path);
    template <class T>
    T& Get(const std::string& path) {
        T* c = Get(path).GetComponent<T>();
        if (!c) ADD_FAILURE() << path << " has no " << T::StaticType().name;
        return *c;
    }
    PhysicsModule& physics() { return *module_; }
    const std::vector<std::string>& Errors() const { return errors_; }

    World world;

private:
    PhysicsModule* module_;
    std::vector<std::string> errors_;
    Log::Sink previousSink_;
};

}  // namespace lf::test
