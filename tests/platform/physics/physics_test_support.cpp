#include "physics_test_support.h"

#include "platform/core/field_traits.h"

namespace lf::test {

LF_REGISTER_COMPONENT(PhysicsProbe)

void PhysicsProbe::Note(std::string e) {
    events.push_back(std::move(e));
    PhysicsModule* m = PhysicsModule::Of(gameObject().GetWorld());
    steps.push_back(m ? m->StepCount() : -1);
}

PhysicsScene::PhysicsScene() : module_(&world.AddModule<PhysicsModule>(world)) {
    previousSink_ = Log::SetSink([this](LogLevel level, std::string_view line) {
        if (level == LogLevel::Error) errors_.emplace_back(line);
    });
}

PhysicsScene::~PhysicsScene() { Log::SetSink(previousSink_); }

void PhysicsScene::Load(const std::string& file) {
    std::string error;
    ASSERT_TRUE(world.LoadSceneFile(std::string(LASHFALL_TEST_DATA) + "/physics/" + file, 1, &error)) << error;
}

void PhysicsScene::Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
}

GameObject& PhysicsScene::Get(const std::string& path) {
    GameObject* o = world.Find(path);
    if (!o) {
        ADD_FAILURE() << "no object " << path;
        static GameObject none("none");
        return none;
    }
    return *o;
}

}  // namespace lf::test
