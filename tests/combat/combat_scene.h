#pragma once
// A headless world with physics for the body and grab-helper scenarios: scenes come from
// tests/data/combat, and BodyDriver stands in for the controllers that will drive a body.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/character_controller.h"
#include "combat/ragdoll_body.h"
#include "combat/whip_reach.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/physics_module.h"
#include "support/physics_scene_test.h"

namespace lf::test {

// Every limb of the humanoid template, as paths below the body's root.
inline constexpr const char* kHumanoidLimbs[] = {"Hip",
                                                 "Hip/Spine",
                                                 "Hip/Spine/Head",
                                                 "Hip/Spine/UpperArmL",
                                                 "Hip/Spine/UpperArmL/LowerArmL",
                                                 "Hip/Spine/UpperArmR",
                                                 "Hip/Spine/UpperArmR/LowerArmR",
                                                 "Hip/UpperLegL",
                                                 "Hip/UpperLegL/LowerLegL",
                                                 "Hip/UpperLegR",
                                                 "Hip/UpperLegR/LowerLegR"};

// A character as the controllers will be: plain storage for the contract, the limp switch and
// the root reset through RagdollBody, and the player's recovery (stand up a while after the
// first ground contact of a fall). Also the player's whip reach, for the detection box.
class BodyDriver : public Component, public ICharacterController, public IWhipReach {
    LF_COMPONENT(BodyDriver, Component)
public:
    float whipLength = 7;
    float recoverDelay = 3;
    Ref<Transform> hip;
    Ref<Transform> endLine;
    Ref<Rigidbody> selfGrabObject;
    int groundEvents = 0;

    Event& OnGroundDetectedEvent() override { return onGround_; }
    void SetOnGroundDetectedEvent(const Event& e) override { onGround_ = e; }
    Transform& GetTransform() override { return transform(); }
    CharacterState State() const override { return state_; }
    void SetState(CharacterState s) override { state_ = s; }
    Transform* HipTransform() override { return hip.Get(); }
    Transform* EndLine() override { return endLine.Get(); }
    bool IsDead() const override { return dead_; }
    void SetIsDead(bool d) override { dead_ = d; }
    bool IsRagdoll() const override { return ragdoll_; }
    void SetIsRagdoll(bool r) override { ragdoll_ = r; }
    void MakeRagdoll(bool ragdoll) override;
    void ResetPosition() override;
    void PlayGrabParticle() override {}
    void StopGrabParticle() override {}
    Rigidbody* SelfGrabObject() override { return selfGrabObject.Get(); }
    void MakeDead() override {}
    float WhipLength() const override { return whipLength; }

    void MakeUnragdoll() { MakeRagdoll(false); }
    RagdollBody& Body() const { return *GetComponent<RagdollBody>(); }

    void Reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnGroundDetected();
    Event onGround_;
    CharacterState state_ = CharacterState::Normal;
    bool dead_ = false;
    bool ragdoll_ = false;
    bool groundDetected_ = false;
};

class CombatScene : public PhysicsSceneTest {
protected:
    // Loads tests/data/combat/<file>; false (with a test failure) when it does not load.
    bool Load(const std::string& file) { return LoadFrom("combat", file); }
    void Frames(int n, float dt = 1.0f / 60);
};

}  // namespace lf::test
