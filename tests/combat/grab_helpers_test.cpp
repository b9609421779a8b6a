// The grab point's pull, the ground sensors and the hit effect.
#include <gtest/gtest.h>

#include "combat/combat_scene.h"
#include "combat/grab_object.h"
#include "combat/ground_detector.h"
#include "combat/hit_particle.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"

namespace lf::test {
namespace {

// Checks how a grab point closes on what it follows, how ground contacts reach a character's
// handler, and when a hit effect plays. The first test calls the pull as a pure function; the
// scene tests then let the same pull run through whole frames, where the followed object may be
// set, cleared or destroyed. The contact and hit tests load scenes from files, advance frames so
// that physics makes the contacts, and compare counters on the character or the effect. Their
// timing rests on bodies having landed within the frames given.
TEST(GrabObjectPull, ClosesAFixedShareOfTheGapEachFrameAndSnapsOnLongFrames) {
    struct Case {
        float dt, followSpeed, share;
    };
    for (const Case c : {Case{1.0f / 60, 5, 5.0f / 60}, Case{1.0f / 30, 5, 5.0f / 30}, Case{0.2f, 5, 1},
                         Case{0.5f, 5, 1}, Case{1.0f / 60, 0, 0}, Case{0, 5, 0}}) {
        const Vec3 from(1, 2, 3), to(1, 2, 13);
        const Vec3 p = GrabObject::Pull(from, to, c.dt, c.followSpeed);
        EXPECT_FLOAT_EQ(p.z, 3 + 10 * c.share) << c.dt << " " << c.followSpeed;
        EXPECT_FLOAT_EQ(p.x, 1);
    }
    // 0.2 s times a speed of 5 is a share of exactly 1. The comparison has no tolerance, so the
    // pull must return the target itself without rounding residue.
    EXPECT_EQ(GrabObject::Pull({1, 2, 3}, {4, -5, 6}, 0.2f, 5), Vec3(4, -5, 6));  // exactly on the target
}

// A grab point two levels below its character, and a target 10 m ahead of it at the same height.
// The starting gap is therefore 10 and lies wholly along z.
class GrabPointScene : public CombatScene {
protected:
    void SetUp() override {
        LoadJson(R"({"objects":[
          {"name":"Holder","children":[{"name":"EndLine","position":[0,1,10]}]},
          {"name":"Body","components":[{"type":"BodyDriver"}],
           "children":[{"name":"Hip","children":[{"name":"GrabPoint","position":[0,1,0],
                        "components":[{"type":"GrabObject"}]}]}]}]})");
        grab = &Get<GrabObject>("Body/Hip/GrabPoint");
        point = &Get("Body/Hip/GrabPoint").transform();
        target = &Get("Holder/EndLine").transform();
    }
    float Gap() const { return math::Distance(point->Position(), target->Position()); }
    GrabObject* grab = nullptr;
    Transform* point = nullptr;
    Transform* target = nullptr;
};

TEST_F(GrabPointScene, FindsItsCharacterAndStaysPutUntilItFollowsSomething) {
    // The component sits on GrabPoint while the driver is on Body, so the lookup has to climb past
    // Hip.
    EXPECT_EQ(grab->chController.Get(), static_cast<ICharacterController*>(&Get<BodyDriver>("Body")));
    EXPECT_FALSE(grab->IsGrabbed());
    Frames(10);
    EXPECT_EQ(point->Position(), Vec3(0, 1, 0));
}

TEST_F(GrabPointScene, At60FramesASecondItClosesAboutEightPercentOfTheGapPerFrame) {
    grab->followingObject = target;
    float gap = Gap();
    for (int frame = 0; frame < 30; ++frame) {
        Frames(1);
        // The gap shrinks by a constant ratio, not a constant distance: 10 becomes 9.17, then
        // 8.40. Comparing with the previous gap tests each frame by itself.
        EXPECT_NEAR(Gap() / gap, 1 - 5.0f / 60, 1e-4f) << frame;  // 8.3 % of what is left
        gap = Gap();
    }
    // The ratios multiply up: 10 times 0.9167 to the 30th power leaves about 0.74 m after half a
    // second.
    EXPECT_NEAR(gap, 10 * std::pow(1 - 5.0f / 60, 30), 1e-3f);
    EXPECT_NEAR(point->Position().y, 1, 1e-5f);  // straight at the target
}

TEST_F(GrabPointScene, AFrameOfAFifthOfASecondOrMoreLandsItOnTheTarget) {
    grab->followingObject = target;
    Frames(1, 0.2f);
    EXPECT_LT(Gap(), 1e-5f);
    target->SetPosition({3, 1, -4});
    // 0.3 times 5 is 1.5. The share must be capped at 1, or the point would overshoot the target
    // by half the gap.
    Frames(1, 0.3f);
    EXPECT_LT(Gap(), 1e-5f);
}

TEST_F(GrabPointScene, ClearingTheFollowedObjectLeavesItWhereItIs) {
    grab->followingObject = target;
    Frames(12);
    const Vec3 at = point->Position();
    grab->followingObject.Reset();
    Frames(30);
    EXPECT_EQ(point->Position(), at);
    // A followed object that is destroyed reads as none: the same.
    grab->followingObject = target;
    // Gap() reads through target, so it must not be called after this; the remaining checks
    // compare the point only with itself.
    world.DestroyImmediate(&target->gameObject());
    Frames(1);
    const Vec3 after = point->Position();
    Frames(10);
    EXPECT_EQ(point->Position(), after);
}

class GroundContacts : public CombatScene {
protected:
    void SetUp() override { Load("ground_contacts.json"); }
    BodyDriver& dummy() { return Get<BodyDriver>("Dummy"); }
};

TEST_F(GroundContacts, OneEventPerStartOfAContactWithTheGroundAndNoneWhileResting) {
    // The detector on the child crate reports to the character on its parent, whose counter the
    // checks below read.
    EXPECT_EQ(Get<GroundDetector>("Dummy/Crate").rHandler.Get(), static_cast<ICharacterController*>(&dummy()));
    Frames(60);  // the crate lands on the ground, the other on the untagged shelf
    EXPECT_EQ(dummy().groundEvents, 1);
    Frames(180);
    EXPECT_EQ(dummy().groundEvents, 1);
    // Lifted and dropped again: a new start.
    Get<Rigidbody>("Dummy/Crate").SetPosition({0, 1.5f, 0});
    Frames(60);
    EXPECT_EQ(dummy().groundEvents, 2);
}

TEST_F(GroundContacts, WithoutAHandlerTheContactGoesUnheard) {
    // This has to come before the first frame, because the crate lands within the first 60 and the
    // contact must start with no listener.
    dummy().SetEnabled(false);  // its handler leaves the event
    Frames(60);
    // Listening again does not replay a contact that has already begun, so the resting crate
    // leaves the count at 0.
    dummy().SetEnabled(true);
    Frames(60);
    EXPECT_EQ(dummy().groundEvents, 0);  // the contact began while nobody listened
    EXPECT_TRUE(Errors().empty());
}

class HitTrigger : public CombatScene {
protected:
    void SetUp() override { Load("hit_trigger.json"); }
};

TEST_F(HitTrigger, PlaysItsEffectOnlyWhileTheBodyIsLimp) {
    for (const bool limp : {false, true}) {
        SCOPED_TRACE(limp ? "limp" : "animated");
        ParticleSystem& effect = Get<ParticleSystem>("Dummy/Chest/ChestHit");
        Get<BodyDriver>("Dummy").SetIsRagdoll(limp);
        // Both passes use the same scene and the play count is never reset, so each pass measures
        // its own increase.
        const int before = effect.PlayCount();
        Rigidbody& stone = Get<Rigidbody>("Stone");
        stone.SetPosition({0, 3, 0});
        // The stone still carries its motion from the pass before; clearing it gives both drops
        // the same start.
        stone.SetVelocity(Vec3(0));
        Frames(120);  // falls onto the chest through its hit volume
        EXPECT_EQ(effect.PlayCount() - before, limp ? 1 : 0);
        EXPECT_EQ(effect.IsPlaying(), false);  // a half-second effect, long over
    }
}

}  // namespace
}  // namespace lf::test
