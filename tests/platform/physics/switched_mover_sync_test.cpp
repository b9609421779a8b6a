// What changes often in play is synced on its own, without going over every body of the world:
// a character mover switched off or on (a character going limp or standing up), a reach that
// grows, a body part resized, bodies, limbs and whole characters destroyed, characters moved to
// another parent. What it changes must
// come out exactly as a whole rebuild would make it, whatever else happens in the same frame:
// switched back at once, a limb destroyed, the character moved under another object or
// destroyed, moved to another parent, a body left without its colliders' body, a joint to a body
// that goes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "physics_test_support.h"
#include "platform/core/object_path.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/fixed_joint.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace lf::test {
namespace {

// A character: a mover with a reach trigger in front and two jointed limbs, and `extra` children.
std::string Character(const std::string& name, const std::string& position, const std::string& extra) {
    return R"({"name": ")" + name + R"(", "layer": "Character", "position": )" + position + R"(,
   "components": [{"type": "CharacterMover", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}}],
   "children": [)" +
           extra + R"(
     {"name": "Reach", "layer": "Trigger", "position": [0, 1, 1.5],
      "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 2], "isTrigger": true}}, {"type": "PhysicsProbe"}]},
     {"name": "Hip", "layer": "Ragdoll", "position": [0, 1, 0],
      "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "mass": 3}},
                     {"type": "BoxCollider", "fields": {"size": [0.4, 0.3, 0.3]}}],
      "children": [{"name": "Leg", "layer": "Ragdoll", "position": [0, -0.5, 0],
                    "components": [{"type": "Rigidbody", "fields": {"isKinematic": true, "mass": 2}},
                                   {"type": "BoxCollider", "fields": {"size": [0.15, 0.5, 0.15]}},
                                   {"type": "ConfigurableJoint", "fields": {"connectedBody": ")" +
           name + R"(/Hip",
                                    "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
                                    "angularXMotion": "Limited", "angularYMotion": "Limited", "angularZMotion": "Limited",
                                    "lowAngularXLimit": -40, "highAngularXLimit": 60, "angularYLimit": 30, "angularZLimit": 30}}]}]}]})";
}

// Two characters; B stands in A's reach, and a crate stands in B's. A walks on into a second
// crate, and carries a shelf (solid, static) with a third crate on it: a regrouped shelf drops
// that crate's contacts.
std::string TwoCharacters() {
    return R"({"name": "Switched movers", "objects": [
  {"name": "Ground", "tag": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
  {"name": "Holder", "position": [4, 0, 0], "children": [{"name": "Deep", "children": [{"name": "Deeper"}]}]},
  {"name": "Cart", "position": [0, 0, -0.1],
   "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}]},
  )" + Character("A", "[0, 0, 0]", R"(
     {"name": "Shelf", "position": [0, 0.3, -1.5],
      "components": [{"type": "BoxCollider", "fields": {"size": [1, 0.2, 1]}}]},)") +
           ",\n  " + Character("B", "[0.2, 0, 1.6]", "") + R"(,
  {"name": "Crate", "position": [0.2, 0.5, 3.2],
   "components": [{"type": "Rigidbody", "fields": {"mass": 1}}, {"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 0.6]}}]},
  {"name": "CrateInTheWay", "position": [0.9, 0.3, 0],
   "components": [{"type": "Rigidbody", "fields": {"mass": 1}}, {"type": "BoxCollider", "fields": {"size": [0.6, 0.6, 0.6]}}]},
  {"name": "CrateOnTheShelf", "position": [0.1, 0.61, -1.45],
   "components": [{"type": "Rigidbody", "fields": {"mass": 1}}, {"type": "BoxCollider", "fields": {"size": [0.4, 0.4, 0.4]}}]},
  {"name": "Chest", "position": [-1.5, 0.4, 0.5],
   "components": [{"type": "Rigidbody", "fields": {"mass": 2}}, {"type": "BoxCollider", "fields": {"size": [0.8, 0.5, 0.5]}}],
   "children": [{"name": "Lid", "position": [0, 0.3, 0], "components": [{"type": "BoxCollider", "fields": {"size": [0.8, 0.1, 0.5]}}]},
                {"name": "Handle", "position": [0.45, 0, 0], "components": [{"type": "BoxCollider", "fields": {"size": [0.1, 0.1, 0.2]}}]},
                {"name": "Sensor", "layer": "Trigger", "position": [0, 0, 0.6],
                 "components": [{"type": "BoxCollider", "fields": {"size": [0.6, 0.4, 0.4], "isTrigger": true}}, {"type": "PhysicsProbe"}]}]}
]})";
}

// What one run leaves, step by step: every body's pose and every reach's callbacks, exactly.
struct Played {
    std::vector<std::string> trace;
    std::int64_t rebuilds = 0;  // whole rebuilds in play
    std::int64_t switches = 0;  // movers switched
};

class SwitchedMoverSync : public PhysicsScene {
public:
    void SetUp() override { ASSERT_TRUE(LoadJson(TwoCharacters())); }

protected:
    // Limp: the mover off, the limbs let go; standing: the reverse, the limbs teleported home.
    void SetLimp(GameObject* root, bool limp) {
        if (!root) return;
        root->GetComponent<CharacterMover>()->SetEnabled(!limp);
        for (const char* limb : {"Hip", "Hip/Leg"})
            if (Transform* t = root->transform().Find(limb)) {
                GameObject* o = &t->gameObject();
                Rigidbody* rb = o->GetComponent<Rigidbody>();
                rb->SetIsKinematic(!limp);
                if (!limp) rb->SetPosition(o->transform().Position());
            }
        ++switches_;
    }
    // A query in the middle of the frame syncs what changed so far.
    void Query() {
        std::vector<Collider*> found;
        Physics::OverlapSphere({0, 0.9f, 0.8f}, 1.5f, found);
    }
    void Note(Played& run) {
        char line[160];
        for (const auto& o : world.Objects()) {
            if (!o->Alive() || !o->GetComponent<Rigidbody>()) continue;
            const Vec3 p = o->transform().Position();
            const Quat q = o->transform().Rotation();
            std::snprintf(line, sizeof line, "%lld %s %a %a %a %a %a %a %a",
                          static_cast<long long>(physics().StepCount()), o->name.c_str(), p.x, p.y, p.z, q.w, q.x, q.y,
                          q.z);
            run.trace.emplace_back(line);
        }
        // The order the steps go over the bodies in, which decides the order of Bullet's pairs.
        std::string order = "order";
        for (const Rigidbody* rb : physics().BodyOrderInternal()) order += " " + ObjectPath(rb->gameObject());
        run.trace.push_back(order);
        for (const auto& o : world.Objects())
            if (const PhysicsProbe* probe = o->Alive() ? o->GetComponent<PhysicsProbe>() : nullptr)
                for (const std::string& e : probe->events)
                    run.trace.push_back(o->transform().Parent()->gameObject().name + " " + e);
    }

public:
    // The same frames either way; `whole` makes each change go through a whole rebuild.
    Played Play(bool whole) {
        Played run;
        auto changed = [&] {
            if (whole) physics().MarkDirty();
        };
        GameObject* a = &Get("A");
        GameObject* b = &Get("B");
        Steps(10);
        const std::int64_t before = physics().RebuildCountInternal();
        for (int frame = 0; frame < 100; ++frame) {
            switch (frame) {
                case 3:  // a part of a body and a trigger riding on it resized
                    Get<BoxCollider>("Chest/Lid").SetSize({0.9f, 0.12f, 0.55f});
                    Get<BoxCollider>("Chest/Sensor").SetCenter({0, 0.1f, 0.1f});
                    changed();
                    break;
                case 5:
                    SetLimp(a, true), changed();
                    break;
                case 8:  // off and on again in one frame, a query between
                    SetLimp(b, true), changed(), Query(), SetLimp(b, false), changed();
                    break;
                case 12:  // a whole body gone at the end of the frame
                    world.Destroy(&Get("Crate"));
                    changed();
                    break;
                case 16:  // a part of a body gone at once, a query, then a part resized
                    world.DestroyImmediate(world.Find("Chest/Handle"));
                    changed(), Query();
                    Get<BoxCollider>("Chest/Lid").SetSize({0.7f, 0.1f, 0.5f});
                    changed();
                    break;
                case 25:
                    SetLimp(a, false), changed();
                    break;
                case 30:  // standing up while its reach grows
                    SetLimp(a, true), changed(), Query(), SetLimp(a, false), changed();
                    Get<BoxCollider>("A/Reach").SetSize({1.2f, 1, 2.4f});
                    changed();
                    break;
                case 32:  // a reach that grows while its character is limp, and grows again standing
                    SetLimp(b, true), changed();
                    Get<BoxCollider>("B/Reach").SetSize({1.1f, 1, 2.2f});
                    changed();
                    break;
                case 33:
                    SetLimp(b, false), changed();
                    Get<BoxCollider>("B/Reach").SetSize({1.2f, 1, 2.4f});
                    changed();
                    break;
                case 35:
                    SetLimp(a, true), changed();
                    break;
                case 38:
                    SetLimp(a, false), changed();
                    break;
                case 39:  // standing, moved onto a body: its shelf becomes a part of that body
                    a->transform().SetParent(&Get("Cart").transform(), true);
                    break;
                case 40:  // a limb gone at once, just after its character went limp
                    SetLimp(b, true), changed();
                    world.DestroyImmediate(world.Find("B/Hip/Leg"));
                    changed();
                    break;
                case 45:  // a body gone, its collider left: it becomes static
                    world.DestroyImmediate(Get("CrateOnTheShelf").GetComponent<Rigidbody>());
                    changed();
                    break;
                case 50:  // moved three levels down while limp (its bodies now after A's), then standing there
                    SetLimp(b, true), changed();
                    b->transform().SetParent(&Get("Holder/Deep/Deeper").transform(), true);
                    break;
                case 55:
                    SetLimp(b, false), changed();
                    break;
                case 60:  // moved under another object while limp, then standing there
                    SetLimp(a, true), changed(), Query();
                    a->transform().SetParent(&Get("Holder").transform(), true);
                    SetLimp(a, false), changed();
                    break;
                case 65: {  // the chest held by a joint to A's hip
                    auto* joint = Get("Chest").AddComponent<FixedJoint>();
                    joint->SetConnectedBody(a->transform().Find("Hip")->gameObject().GetComponent<Rigidbody>());
                    break;
                }
                case 70:  // limp, moved, then gone at once in the same frame, with the joint that held the chest
                    SetLimp(a, true), changed(), Query();
                    a->transform().SetParent(nullptr, true);
                    world.DestroyImmediate(a);
                    changed();
                    a = nullptr;
                    break;
                case 75:
                    SetLimp(b, true), changed();
                    break;
                case 80:
                    SetLimp(b, false), changed();
                    break;
                case 85:  // standing, out of its parent (as a character leaves the roster), a query between
                    b->transform().SetParent(nullptr, true);
                    changed(), Query();
                    break;
                case 90:  // a character gone at the end of the frame, standing
                    world.Destroy(b);
                    changed();
                    b = nullptr;
                    break;
                default:
                    break;
            }
            // A walks on, moved by its transform as a drag or a respawn moves a character.
            if (a) a->transform().SetPosition(a->transform().Position() + Vec3(0.02f, 0, 0));
            Steps(1);
            Note(run);
        }
        run.rebuilds = physics().RebuildCountInternal() - before;
        run.switches = switches_;
        return run;
    }

private:
    int switches_ = 0;
};

TEST_F(SwitchedMoverSync, EndsExactlyAsWholeRebuildsWould) {
    const Played alone = Play(false);
    EXPECT_TRUE(Errors().empty());
    struct SecondWorld : SwitchedMoverSync {
        void TestBody() override {}
    } whole;
    whole.SetUp();
    const Played rebuilt = whole.Play(true);
    ASSERT_EQ(alone.trace.size(), rebuilt.trace.size());
    for (size_t i = 0; i < alone.trace.size(); ++i) ASSERT_EQ(alone.trace[i], rebuilt.trace[i]) << "line " << i;
    // Only these rebuild everything: the two reparents that move a collider onto a body and off
    // it again, the collider left without its body and the joint added.
    EXPECT_GE(rebuilt.rebuilds, alone.switches);
    EXPECT_EQ(alone.rebuilds, 4);
}

// Switched off, a mover's capsule is out of the queries and no longer fed; switched on, it
// is back, and it is fed its character's moves again.
TEST_F(SwitchedMoverSync, AMoverSwitchedOffLeavesTheQueriesAndComesBackFollowingItsCharacter) {
    Steps(5);
    CharacterMover& mover = Get<CharacterMover>("A");
    auto seen = [&](const Vec3& at) {
        std::vector<Collider*> found;
        Physics::OverlapSphere(at, 0.1f, found);
        return std::find(found.begin(), found.end(), &mover) != found.end();
    };
    ASSERT_TRUE(seen({0, 0.9f, 0}));
    const std::int64_t before = physics().RebuildCountInternal();
    mover.SetEnabled(false);
    EXPECT_FALSE(seen({0, 0.9f, 0}));
    Get("A").transform().SetPosition({-3, 0, 0});
    Steps(2);
    mover.SetEnabled(true);
    EXPECT_FALSE(seen({0, 0.9f, 0}));
    EXPECT_TRUE(seen({-3, 0.9f, 0}));
    // Moved again before any step: a query still finds it where it is now.
    Get("A").transform().SetPosition({-6, 0, 0});
    EXPECT_TRUE(seen({-6, 0.9f, 0}));
    Steps(1);
    EXPECT_TRUE(seen({-6, 0.9f, 0}));
    EXPECT_EQ(physics().RebuildCountInternal(), before);
}

}  // namespace
}  // namespace lf::test
