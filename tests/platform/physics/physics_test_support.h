#pragma once
// A headless world with physics, a scene loaded from tests/data/physics, and a probe that
// writes down every physics callback it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics_module.h"
#include "support/physics_scene_test.h"

namespace lf::test {

// Every callback as "enter Other", "exit Other" or "hit Other", on the probe's object.
class PhysicsProbe : public Component {
    LF_COMPONENT(PhysicsProbe, Component)
public:
    std::vector<std::string> events;
    std::vector<std::int64_t> steps;  // the physics step of each event
    Collision lastCollision;
    void OnTriggerEnter(Collider& other) override { Note("enter " + other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { Note("exit " + other.gameObject().name); }
    void OnCollisionEnter(const Collision& c) override {
        lastCollision = c;
        Note("hit " + c.gameObject->name);
    }

private:
    void Note(std::string e);
};

class PhysicsScene : public PhysicsSceneTest {
protected:
    void Load(const std::string& file) { ASSERT_TRUE(LoadFrom("physics", file)); }  // under tests/data/physics
    void Steps(int n);  // n physics steps of 20 ms, one per frame
    std::vector<std::string>& Events(const std::string& path) { return Get<PhysicsProbe>(path).events; }
};

}  // namespace lf::test
