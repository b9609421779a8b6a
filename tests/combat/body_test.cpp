// The humanoid body template and RagdollBody: its make-up, the switch between animated and
// limp, standing up again, being held and thrown, and what physics tells its parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "combat/combat_scene.h"
#include "combat/grab_object.h"
#include "combat/ground_detector.h"
#include "combat/hit_particle.h"
#include "combat/opponent_detector_collider.h"
#include "platform/core/field_traits.h"
#include "platform/core/layers.h"
#include "platform/core/scene_dump.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/configurable_joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "platform/render/particle_system.h"

namespace lf::test {

// Counts the starts of contacts with "Ground" colliders on its object, as a check on the sensors.
class GroundContactCounter : public Component {
    LF_COMPONENT(GroundContactCounter, Component)
public:
    static inline int starts = 0;
    void OnCollisionEnter(const Collision& c) override {
        if (c.CompareTag("Ground") && &c.collider->gameObject() != &gameObject()) ++starts;
    }
};
LF_REGISTER_COMPONENT(GroundContactCounter)

// What a death zone does with the limbs that fall into it: one entry per collider, folded into
// one per character.
class CharacterCounter : public Component {
    LF_COMPONENT(CharacterCounter, Component)
public:
    std::vector<std::int64_t> entrySteps;
    std::vector<ICharacterController*> characters;
    void OnTriggerEnter(Collider& other) override {
        entrySteps.push_back(PhysicsModule::Of(gameObject().GetWorld())->StepCount());
        auto* c = other.gameObject().GetComponentInParent<ICharacterController>();
        if (c && std::find(characters.begin(), characters.end(), c) == characters.end()) characters.push_back(c);
    }
};
LF_REGISTER_COMPONENT(CharacterCounter)

// Who enters a hit volume: the names of the objects, and whether they belong to its own body.
class HitVolumeProbe : public Component {
    LF_COMPONENT(HitVolumeProbe, Component)
public:
    static inline std::vector<std::string> own;
    static inline int others = 0;
    void OnTriggerEnter(Collider& other) override {
        if (other.gameObject().GetComponentInParent<ICharacterController>() ==
            gameObject().GetComponentInParent<ICharacterController>())
            own.push_back(gameObject().name + " <- " + other.gameObject().name);
        else
            ++others;
    }
};
LF_REGISTER_COMPONENT(HitVolumeProbe)

namespace {

// Follows how far each joint of a body has come apart since it was measured at rest.
class JointGaps {
public:
    explicit JointGaps(GameObject& body) {
        std::vector<ConfigurableJoint*> joints;
        body.GetComponentsInChildren<ConfigurableJoint>(joints, true);
        for (ConfigurableJoint* j : joints) {
            Transform& other = j->ConnectedBody()->transform();
            joints_.push_back({j, other.InverseTransformPoint(j->transform().TransformPoint(j->Anchor()))});
        }
    }
    float Widest() const {
        float widest = 0;
        for (const auto& [j, rest] : joints_) {
            const Vec3 a = j->transform().TransformPoint(j->Anchor());
            widest = std::max(widest, math::Distance(a, j->ConnectedBody()->transform().TransformPoint(rest)));
        }
        return widest;
    }

private:
    std::vector<std::pair<ConfigurableJoint*, Vec3>> joints_;
};

class Body : public CombatScene {
protected:
    void SetUp() override {
        GroundContactCounter::starts = 0;
        Load("stand_fall_stand.json");
    }
    BodyDriver& body() { return Get<BodyDriver>("Body"); }
    Transform& root() { return Get("Body").transform(); }
    Transform& hip() { return Get("Body/Hip").transform(); }
    Rigidbody& limb(const char* path) { return Get<Rigidbody>(std::string("Body/") + path); }
    Rigidbody& grabPoint() { return Get<Rigidbody>("Body/GrabPoint"); }
    void GoLimp() {
        body().SetState(CharacterState::Ragdoll);
        body().MakeRagdoll(true);
    }
    // The player's throw: 500 along the thrower's up, on the grab point.
    void Throw(const Vec3& up = math::Up) { grabPoint().AddForce(up * 500.0f, ForceMode::Impulse); }
    float Fastest() {
        float v = 0;
        for (const char* l : kHumanoidLimbs) v = std::max(v, glm::length(limb(l).Velocity()));
        return v;
    }
    bool AllFinite() {
        for (const char* l : kHumanoidLimbs)
            if (!math::IsFinite(limb(l).transform().Position()) || !math::IsFinite(limb(l).transform().Rotation())) return false;
        return math::IsFinite(root().Position()) && math::IsFinite(grabPoint().transform().Position());
    }
};

TEST_F(Body, IsAHumanOfOnePointEightMetresAndSeventyKilograms) {
    RagdollBody& ragdoll = Get<RagdollBody>("Body");
    EXPECT_EQ(ragdoll.Bodies().size(), std::size(kHumanoidLimbs));
    float mass = grabPoint().Mass();
    for (const char* path : kHumanoidLimbs) {
        SCOPED_TRACE(path);
        GameObject& o = Get(std::string("Body/") + path);
        EXPECT_EQ(o.layer, NameToLayer("Ragdoll"));
        EXPECT_NE(o.GetComponent<Collider>(), nullptr);
        EXPECT_NE(o.GetComponent<GroundDetector>(), nullptr);
        mass += o.GetComponent<Rigidbody>()->Mass();
        EXPECT_TRUE(o.GetComponent<Rigidbody>()->IsKinematic());  // it starts animated
        if (std::string(path) == "Hip") continue;
        auto* joint = o.GetComponent<ConfigurableJoint>();
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->ConnectedBody(), o.transform().Parent()->gameObject().GetComponent<Rigidbody>());
        EXPECT_TRUE(joint->IsBuilt());
    }
    EXPECT_NEAR(mass, 70, 2);
    auto& head = Get<SphereCollider>("Body/Hip/Spine/Head");
    EXPECT_NEAR(head.transform().TransformPoint(head.Center()).y + head.Radius(), 1.8f, 0.03f);
    EXPECT_NEAR(hip().Position().y, 1.0f, 1e-5f);

    GameObject& grab = Get("Body/GrabPoint");
    EXPECT_EQ(grab.tag, "GrabbableObject");
    EXPECT_EQ(grab.layer, NameToLayer("Grabable"));
    EXPECT_EQ(grab.GetComponent<GrabObject>()->chController.Get(), static_cast<ICharacterController*>(&body()));
    EXPECT_EQ(grab.GetComponent<ConfigurableJoint>()->ConnectedBody(), &limb("Hip/Spine"));
    EXPECT_EQ(ragdoll.grabPoint.Get(), &grabPoint());

    auto& detector = Get<OpponentDetectorCollider>("Body/DetectionBox");
    EXPECT_EQ(detector.currentGrabbableSphere.Get(), grab.GetComponent<Collider>());
    EXPECT_EQ(detector.killRange.Get(), &Get("Body/DetectionBox/KillRange").transform());
    EXPECT_TRUE(detector.currentCollider->IsTrigger());
    EXPECT_GT(Get("Body/HoldPivot/EndLine").transform().Position().z, 1.0f);  // ahead of the root
    EXPECT_NE(world.Find("Body/Hip/Spine/UpperArmR/LowerArmR/WhipHandle"), nullptr);
    for (const char* hit : {"Body/Hip/Spine/ChestHit", "Body/Hip/Spine/Head/HeadHit"}) {
        EXPECT_EQ(Get<HitParticle>(hit).hitParticle.Get(), &Get<ParticleSystem>(hit));
        EXPECT_TRUE(Get<Collider>(hit).IsTrigger());
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Body, AnimatedItStandsStillOnTheGroundAndFeelsNothing) {
    GroundContactCounter* counter = Get("Body/Hip/UpperLegL/LowerLegL").AddComponent<GroundContactCounter>();
    ASSERT_NE(counter, nullptr);
    Frames(120);
    EXPECT_NEAR(hip().Position().y, 1.0f, 1e-5f);
    EXPECT_LT(math::Distance(grabPoint().transform().Position(), {0, 1.32f, 0}), 0.02f);  // held up by the chest
    EXPECT_EQ(body().groundEvents, 0);
    EXPECT_EQ(GroundContactCounter::starts, 0);
}

TEST_F(Body, TheLimpSwitchTurnsEveryLimbAndTheMoverAndBackToItsPose) {
    Frames(10);
    CharacterMover& mover = Get<CharacterMover>("Body");
    GoLimp();
    EXPECT_TRUE(body().Body().IsLimp());
    EXPECT_FALSE(mover.Enabled());
    for (const char* l : kHumanoidLimbs) EXPECT_FALSE(limb(l).IsKinematic()) << l;
    EXPECT_FALSE(grabPoint().IsKinematic());
    Frames(150);  // it folds up on the floor
    EXPECT_LT(hip().Position().y, 0.7f);
    body().Body().SetLimp(false);
    EXPECT_TRUE(mover.Enabled());
    for (const char* l : kHumanoidLimbs) {
        EXPECT_TRUE(limb(l).IsKinematic()) << l;
        EXPECT_LT(glm::length(limb(l).Velocity()), 1e-3f);
    }
    // Back in its standing pose, where it lay (the root did not move).
    EXPECT_EQ(hip().LocalPosition(), Vec3(0, 1, 0));
    EXPECT_EQ(Get("Body/Hip/UpperLegR/LowerLegR").transform().LocalPosition(), Vec3(0, -0.475f, 0));
    Frames(30);
    EXPECT_NEAR(hip().Position().y, 1.0f, 1e-5f);
}

TEST_F(Body, ResettingThePositionPutsTheRootUnderTheHipAtItsStandingHeight) {
    root().SetPosition({2, 0, -3});
    Frames(5);
    GoLimp();
    Throw({0.6f, 0.8f, 0});
    Frames(150);
    const Vec3 lying = hip().Position();
    const Vec3 headFromHip = Get("Body/Hip/Spine/Head").transform().Position() - lying;
    ASSERT_GT(math::Distance({lying.x, 0, lying.z}, {2, 0, -3}), 0.5f);  // it landed elsewhere
    body().ResetPosition();  // still limp, as a finger's drag does it
    EXPECT_NEAR(hip().Position().x, lying.x, 1e-4f);
    EXPECT_NEAR(hip().Position().z, lying.z, 1e-4f);
    EXPECT_NEAR(hip().Position().y, 1.0f, 1e-4f);
    EXPECT_LT(glm::length(root().Position() - (hip().Position() - Vec3(0, 1, 0))), 1e-4f);
    // The rest of the body came along.
    EXPECT_LT(glm::length(Get("Body/Hip/Spine/Head").transform().Position() - hip().Position() - headFromHip), 1e-4f);
    // Dead bodies stay where they are.
    body().SetIsDead(true);
    const Vec3 rootAt = root().Position();
    hip().SetPosition(hip().Position() + Vec3(1, -0.5f, 0));
    body().ResetPosition();
    EXPECT_EQ(root().Position(), rootAt);
}

// The brief's whole round: stands, goes limp and collapses, lands, stands up 3 s after the first
// ground contact, all checked in the scene dump.
TEST_F(Body, StandsFallsAndStandsUpAgainWithoutComingApart) {
    Frames(30);
    GoLimp();
    JointGaps gaps(Get("Body"));
    float widest = 0;
    int frames = 0;
    while (body().Body().IsLimp() && frames < 60 * 8) {
        Frames(1);
        ++frames;
        widest = std::max(widest, gaps.Widest());
        ASSERT_TRUE(AllFinite()) << "frame " << frames;
    }
    ASSERT_FALSE(body().Body().IsLimp()) << "never stood up";
    EXPECT_NEAR(frames / 60.0f, 3.0f, 0.1f);  // the feet touched the floor the moment it went limp
    EXPECT_LT(widest, 0.05f);
    Frames(60);

    const nlohmann::json dump = DumpWorld(world);
    std::map<std::string, nlohmann::json> objects;
    for (const auto& o : dump["scenes"][0]["objects"]) objects[o["path"]] = o;
    auto component = [&](const std::string& path, const std::string& type) {
        for (const auto& c : objects.at(path)["components"])
            if (c["type"] == type) return c["fields"];
        ADD_FAILURE() << path << " has no " << type;
        return nlohmann::json();
    };
    for (const auto& [path, o] : objects)
        for (const auto& v : o["position"]) EXPECT_TRUE(v.is_number()) << path << " is not finite: " << o["position"];
    const float hipY = objects.at("Body/Hip")["position"][1];
    EXPECT_NEAR(hipY, 1.0f, 1e-4f);
    for (int axis : {0, 2})
        EXPECT_NEAR(float(objects.at("Body")["position"][axis]), float(objects.at("Body/Hip")["position"][axis]), 1e-4f);
    EXPECT_EQ(component("Body", "RagdollBody")["isLimp"], false);
    EXPECT_EQ(component("Body", "BodyDriver")["CharacterState"], "Normal");
    EXPECT_EQ(objects.at("Body")["components"][0]["enabled"], true);  // the mover is back
    for (const char* l : kHumanoidLimbs) EXPECT_EQ(component(std::string("Body/") + l, "Rigidbody")["isKinematic"], true) << l;
    EXPECT_TRUE(Errors().empty()) << Errors().front();
}

TEST_F(Body, ALimpBodyRaisesTheGroundEventOncePerContactStartAndNothingWhileLying) {
    for (const char* l : kHumanoidLimbs) Get(std::string("Body/") + l).AddComponent<GroundContactCounter>();
    body().recoverDelay = 1000;  // it stays down
    Frames(10);
    GoLimp();
    Throw();
    Frames(60 * 5);
    EXPECT_GT(body().groundEvents, 0);
    EXPECT_EQ(body().groundEvents, GroundContactCounter::starts);
    const int settled = body().groundEvents;
    Frames(60 * 3);  // lying still
    EXPECT_EQ(body().groundEvents, settled)
        << "contacts of a body at rest began again (physics: limbs under a moving parent are re-posed every "
           "few steps and never sleep, and a contact whose points vanish for one step begins anew)";
    EXPECT_EQ(body().groundEvents, GroundContactCounter::starts);
    EXPECT_LT(Fastest(), 0.05f);
}

TEST_F(Body, ALimpBodyThatLandsComesToRestWithinAFewSecondsAndWakesWhenStruck) {
    body().recoverDelay = 1000;  // it stays down
    Frames(10);
    GoLimp();
    Throw();
    auto resting = [&] {
        for (const char* l : kHumanoidLimbs)
            if (!limb(l).IsSleeping() || glm::length(limb(l).Velocity()) > 1e-3f || glm::length(limb(l).AngularVelocity()) > 1e-3f)
                return false;
        return true;
    };
    int frames = 0;
    while (!resting() && frames < 60 * 8) {
        Frames(1);
        ++frames;
    }
    EXPECT_LT(frames, 60 * 8) << "still twitching 8 s after the throw, fastest limb " << Fastest();
    const Vec3 hipAt = hip().Position();
    Frames(60 * 2);
    EXPECT_TRUE(resting()) << "woke up by itself";
    EXPECT_EQ(hip().Position(), hipAt);
    // A push wakes it: resting is not frozen.
    limb("Hip/Spine/Head").AddForce({0, 0, 40}, ForceMode::Impulse);
    Frames(2);
    EXPECT_FALSE(limb("Hip/Spine/Head").IsSleeping());
    EXPECT_GT(Fastest(), 1.0f);
}

TEST_F(Body, ItsLimbsBendOnlyTheWayJointsBend) {
    // A tumble with spin: the knees must never bend forward nor the elbows backward.
    Frames(10);
    GoLimp();
    grabPoint().AddForce({150, 500, 0}, ForceMode::Impulse);
    limb("Hip/Spine").AddTorque({40, 0, 60}, ForceMode::Impulse);
    // How far the lower part points forward of the upper one, in degrees, from the bodies' poses:
    // 0 when straight, positive when the hand or foot is ahead.
    auto forward = [&](const char* lowerPath) {
        Transform& lower = Get(std::string("Body/") + lowerPath).transform();
        const Vec3 d = lower.Parent()->InverseTransformDirection(lower.Rotation() * Vec3(0, -1, 0));
        return std::atan2(d.z, -d.y) * math::Rad2Deg;
    };
    float kneeForward = 0, elbowBackward = 0;
    for (int f = 0; f < 60 * 4; ++f) {
        Frames(1);
        for (const char* knee : {"Hip/UpperLegL/LowerLegL", "Hip/UpperLegR/LowerLegR"})
            kneeForward = std::max(kneeForward, forward(knee));
        for (const char* elbow : {"Hip/Spine/UpperArmL/LowerArmL", "Hip/Spine/UpperArmR/LowerArmR"})
            elbowBackward = std::max(elbowBackward, -forward(elbow));
    }
    EXPECT_LT(kneeForward, 10.0f) << "physics: the joints' x limits hold the mirrored angle";
    EXPECT_LT(elbowBackward, 10.0f) << "physics: the joints' x limits hold the mirrored angle";
}

TEST_F(Body, ItsOwnTumblingPartsDoNotSetOffItsHitEffects) {
    HitVolumeProbe::own.clear();
    HitVolumeProbe::others = 0;
    Frames(10);  // what overlaps the hit volumes from the start (its own grab point) entered now
    Get("Body/Hip/Spine/ChestHit").AddComponent<HitVolumeProbe>();
    Get("Body/Hip/Spine/Head/HeadHit").AddComponent<HitVolumeProbe>();
    GoLimp();
    grabPoint().AddForce({150, 500, 0}, ForceMode::Impulse);
    limb("Hip/Spine").AddTorque({40, 0, 60}, ForceMode::Impulse);
    Frames(60 * 5);
    std::string own;
    for (const std::string& e : HitVolumeProbe::own) own += e + "; ";
    EXPECT_TRUE(HitVolumeProbe::own.empty())
        << own << "(the project's physics table must keep \"Trigger\" from \"Ragdoll\" and from itself)";
    EXPECT_GT(HitVolumeProbe::others, 0);  // the floor it crashed onto
}

TEST_F(Body, HeldByItsGrabPointItIsDraggedToTheHoldPointAndDanglesThere) {
    GameObject* hold = world.CreateObject("Hold");
    hold->transform().SetPosition({0, 1.6f, 2});
    Frames(5);
    GrabObject& grab = Get<GrabObject>("Body/GrabPoint");
    // The catch as the holders make it.
    grab.SetIsGrabbed(true);
    grabPoint().SetIsKinematic(true);
    body().SetState(CharacterState::IsGrabbed);
    body().MakeRagdoll(true);
    grab.followingObject = &hold->transform();
    Frames(30);  // the first, fastest half second of the pull
    JointGaps gaps(Get("Body"));
    float widest = 0, hipHeight = 0;
    for (int f = 0; f < 120; ++f) {
        Frames(1);
        widest = std::max(widest, gaps.Widest());
        hipHeight += hip().Position().y / 120;
        EXPECT_LT(math::Distance(hip().Position(), grabPoint().transform().Position()), 0.6f) << f;
        ASSERT_TRUE(AllFinite()) << f;
    }
    EXPECT_LT(math::Distance(grabPoint().transform().Position(), hold->transform().Position()), 0.01f);
    EXPECT_LT(hipHeight, 1.6f);  // it swings, but about a point below the hold
    EXPECT_LT(widest, 0.05f);
    EXPECT_GT(Get("Body/Hip/UpperLegL/LowerLegL").transform().Position().y, 0.1f);  // feet off the floor
}

TEST_F(Body, DetectionBoxesSeeTheOtherBodysGrabPointAndNothingElse) {
    ASSERT_TRUE(Load("face_off.json"));
    Frames(5);
    auto names = [&](const char* who) {
        std::vector<std::string> out;
        for (const auto& c : Get<OpponentDetectorCollider>(std::string(who) + "/DetectionBox").detectedOpponents)
            out.push_back(!c ? "(destroyed)"
                          : c->transform().Parent() ? c->transform().Parent()->gameObject().name + "/" + c->gameObject().name
                                                    : c->gameObject().name);
        return out;
    };
    EXPECT_EQ(names("Red"), std::vector<std::string>{"Blue/GrabPoint"});
    EXPECT_EQ(names("Blue"), std::vector<std::string>{"Red/GrabPoint"});
    // Blue falls limp and is flung off to the side: out of Red's reach.
    Get<BodyDriver>("Blue").MakeRagdoll(true);
    Get<Rigidbody>("Blue/GrabPoint").AddForce({-700, 300, 0}, ForceMode::Impulse);
    Frames(90);
    EXPECT_EQ(names("Red"), std::vector<std::string>{});
}

TEST_F(Body, AWholeBodyEnteringATriggerArrivesAsManyEntriesOfOneCharacter) {
    ASSERT_TRUE(Load("face_off.json"));
    Frames(5);
    Get("Blue").transform().SetPosition({20, 0, 0});  // the whole body at once, into the zone
    Frames(2);
    CharacterCounter& zone = Get<CharacterCounter>("Zone");
    EXPECT_GE(zone.entrySteps.size(), std::size(kHumanoidLimbs));
    EXPECT_EQ(std::count(zone.entrySteps.begin(), zone.entrySteps.end(), zone.entrySteps.front()),
              static_cast<std::ptrdiff_t>(zone.entrySteps.size()));  // all in one step
    ASSERT_EQ(zone.characters.size(), 1u);
    EXPECT_EQ(zone.characters[0], static_cast<ICharacterController*>(&Get<BodyDriver>("Blue")));
}

}  // namespace
}  // namespace lf::test
