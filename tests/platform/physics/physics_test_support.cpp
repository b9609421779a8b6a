/*
 * Registers the probe, pairs each noted event with the physics step count at that moment, and
 * advances the world in fixed steps.
 */
#include "physics_test_support.h"

#include "platform/core/field_traits.h"

namespace lf::test {

LF_REGISTER_COMPONENT(PhysicsProbe)

void PhysicsProbe::Note(std::string e) {
    events.push_back(std::move(e));
    PhysicsModule* m = PhysicsModule::Of(gameObject().GetWorld());
    // Without a physics module the step is -1, so both lists stay the same length.
    steps.push_back(m ? m->StepCount() : -1);
}

void PhysicsScene::Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
}

}  // namespace lf::test
