// The detection box: order of entry, what it never records and its geometry.
#include <gtest/gtest.h>

#include "combat/combat_scene.h"
#include "combat/opponent_detector_collider.h"
#include "platform/core/layers.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"

namespace lf::test {
namespace {

class Detection : public CombatScene {
protected:
    void SetUp() override {
        Load("detection.json");
        Frames(1);
    }
    OpponentDetectorCollider& detector() { return Get<OpponentDetectorCollider>("Hunter/DetectionBox"); }
    BoxCollider& box() { return Get<BoxCollider>("Hunter/DetectionBox"); }
    Transform& marker() { return Get("Hunter/DetectionBox/KillRange").transform(); }
    GameObject& grab(const char* who) { return Get(std::string(who) + "/GrabPoint"); }
    // Puts a grab point at z ahead of the hunter (inside the box when 0 < z < reach), or far off.
    void Place(const char* who, float z) { grab(who).transform().SetPosition({0, 1, z}); }
    void Away(const char* who) { grab(who).transform().SetPosition({20, 1, 0}); }
    std::vector<std::string> Candidates() {
        std::vector<std::string> names;
        for (const Ref<Collider>& c : detector().detectedOpponents)
            names.push_back(!c ? "(destroyed)" : c->transform().Parent() ? c->transform().Parent()->gameObject().name : c->gameObject().name);
        return names;
    }
    std::string Opponent() {
        GameObject* o = detector().GetOpponent();
        if (!o) return "none";
        return o->transform().Parent() ? o->transform().Parent()->gameObject().name : o->name;
    }
};

TEST_F(Detection, TheFirstToEnterIsTheAnswerWhateverItsDistance) {
    EXPECT_EQ(Opponent(), "none");
    Place("A", 8.5f);
    Frames(1);
    Place("B", 2);  // nearer, but later
    Frames(1);
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Opponent(), "A");
    Away("A");
    Frames(1);
    EXPECT_EQ(Opponent(), "B");
    EXPECT_FALSE(detector().IsOpponentStillInRange(&grab("A")));
    EXPECT_TRUE(detector().IsOpponentStillInRange(&grab("B")));
    // Back in: to the end of the line.
    Place("A", 3);
    Frames(1);
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(Opponent(), "B");
    Away("B");
    Frames(1);
    EXPECT_EQ(Opponent(), "A");
}

TEST_F(Detection, EntriesOfOneStepKeepTheOrderPhysicsDeliversThemIn) {
    Place("B", 4);
    Place("A", 5);
    Frames(1);
    // Within a step, physics reports in the colliders' creation order, whoever moved first.
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Opponent(), "A");
}

TEST_F(Detection, ABoxSwitchedOffAndOnAroundItsCandidatesListsEachOnceAndOneExitRemovesIt) {
    Place("A", 3);
    Frames(1);
    Place("B", 5);
    Frames(1);
    // Back on, the physics reports both as entering again, with no exit between.
    box().SetEnabled(false);
    Frames(2);
    box().SetEnabled(true);
    Frames(2);
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"A", "B"}));
    Away("A");
    Frames(1);
    EXPECT_EQ(Candidates(), (std::vector<std::string>{"B"}));
    EXPECT_FALSE(detector().IsOpponentStillInRange(&grab("A")));
    EXPECT_EQ(Opponent(), "B");
    Away("B");
    Frames(1);
    EXPECT_EQ(Opponent(), "none");
}

TEST_F(Detection, OutOfTheBoxIsOutOfRangeEvenWhenClose) {
    Place("A", 4);
    Frames(1);
    EXPECT_TRUE(detector().IsOpponentStillInRange(&grab("A")));
    grab("A").transform().SetPosition({1.3f, 1, 4});  // just beside the 2 m wide box
    Frames(1);
    EXPECT_FALSE(detector().IsOpponentStillInRange(&grab("A")));
    EXPECT_EQ(Opponent(), "none");
    EXPECT_FALSE(detector().IsOpponentStillInRange(nullptr));
    EXPECT_FALSE(detector().IsOpponentStillInRange(&Get("Hunter")));  // no collider on it
}

TEST_F(Detection, ItsOwnGrabPointTheFloorAndTheHunterAreNeverCandidates) {
    // The hunter's grab point sits 1 m inside the box from the start; the floor runs through it.
    Frames(5);
    EXPECT_EQ(Candidates(), std::vector<std::string>{});
    EXPECT_EQ(Opponent(), "none");
}

TEST_F(Detection, ADestroyedCandidateIsSkippedAndNeverReturned) {
    Place("A", 6);
    Frames(1);
    Place("B", 7);
    Frames(1);
    world.Destroy(&Get("A"));
    Frames(1);
    EXPECT_EQ(Opponent(), "B");
    EXPECT_TRUE(detector().IsOpponentStillInRange(&grab("B")));
    // Only its grab point's collider goes: the object stays, its entry is dead.
    world.DestroyImmediate(grab("B").GetComponent<Collider>());
    EXPECT_EQ(Opponent(), "none");
    EXPECT_FALSE(detector().IsOpponentStillInRange(&grab("B")));
}

TEST_F(Detection, AReachOfNineGivesABoxNineDeepAndAMarkerOfOnePointEight) {
    EXPECT_EQ(box().Size(), Vec3(2, 2, 9));
    EXPECT_EQ(box().Center(), Vec3(0, 1, 4.5f));
    EXPECT_FLOAT_EQ(marker().LocalScale().y, 1.8f);
    EXPECT_EQ(marker().LocalScale().x, 1.6f);
    EXPECT_EQ(marker().LocalPosition(), Vec3(0.3f, 0.02f, 4.5f));
    // The box really reaches that far: a grab point 8.8 m ahead is inside, 9.3 m is not.
    Place("A", 8.8f);
    Place("B", 9.3f);
    Frames(1);
    EXPECT_EQ(Candidates(), std::vector<std::string>{"A"});
}

TEST_F(Detection, TheMainPlayersReachComesFromItsWhip) {
    detector().isMainPlayer = true;
    detector().UpdateColliderLength();  // the hunter's whip is 7 long
    EXPECT_FLOAT_EQ(detector().whipLength, 7);
    EXPECT_EQ(box().Size(), Vec3(2, 2, 7));
    EXPECT_FLOAT_EQ(box().Center().z, 3.5f);
    Get<BodyDriver>("Hunter").whipLength += 0.5f;  // one more opponent out
    detector().UpdateColliderLength();
    EXPECT_EQ(box().Size(), Vec3(2, 2, 7.5f));
    EXPECT_EQ(box().Center(), Vec3(0, 1, 3.75f));
    EXPECT_FLOAT_EQ(marker().LocalScale().y, 1.5f);
    EXPECT_FLOAT_EQ(marker().LocalPosition().z, 3.75f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(Detection, AMainPlayerDetectorWithoutAPlayerSaysSoAndKeepsItsReach) {
    GameObject* lone = world.CreateObject("Lone");
    lone->AddComponent<BoxCollider>()->SetIsTrigger(true);
    auto* d = lone->AddComponent<OpponentDetectorCollider>();
    d->isMainPlayer = true;
    d->UpdateColliderLength();
    EXPECT_FLOAT_EQ(d->whipLength, 9);
    EXPECT_FLOAT_EQ(lone->GetComponent<BoxCollider>()->Size().z, 9);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("Lone"), std::string::npos);
}

TEST_F(Detection, TheMarkerIsPutBackAtHalfTheReachEveryFrame) {
    marker().SetLocalPosition({0.3f, 0.02f, 0});
    Frames(1);
    EXPECT_EQ(marker().LocalPosition(), Vec3(0.3f, 0.02f, 4.5f));
}

TEST(DetectionGeometry, SpansFromTheDetectorToTheReach) {
    struct Case {
        float reach, depth, centre, markerY;
    };
    for (const Case c : {Case{9, 9, 4.5f, 1.8f}, Case{7, 7, 3.5f, 1.4f}, Case{7.5f, 7.5f, 3.75f, 1.5f}, Case{0, 0, 0, 0}}) {
        const auto g = OpponentDetectorCollider::GeometryFor(c.reach, {1.5f, 2, 3}, {0.1f, 1, 9}, {2, 5, 3}, {0.4f, 0.05f, 1});
        EXPECT_EQ(g.boxSize, Vec3(1.5f, 2, c.depth));
        EXPECT_EQ(g.boxCenter, Vec3(0.1f, 1, c.centre));
        EXPECT_EQ(g.markerScale.x, 2);
        EXPECT_FLOAT_EQ(g.markerScale.y, c.markerY);
        EXPECT_EQ(g.markerScale.z, 3);
        EXPECT_EQ(g.markerPosition, Vec3(0.4f, 0.05f, c.centre));
    }
}

}  // namespace
}  // namespace lf::test
