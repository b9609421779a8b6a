// Cost of a physics step of an arena with 8 ragdoll characters (the humanoid template: 11
// jointed limbs and a grab point, hit triggers, a mover capsule and a detection box; or, when
// the template does not load, a like body built here), half of them limp and half animated,
// stepped through our layer, against the very same Bullet world stepped bare in the same run;
// and heap allocations per steady step.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/core/scene_builder.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/bullet_bare_world.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_mover.h"
#include "platform/physics/configurable_joint.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "support/alloc_counter.h"
#include "support/report.h"

namespace lf {
namespace {

constexpr float kStep = 0.02f;

struct Limb {
    const char* name;
    int parent;  // index into the limb table, -1 for the hip
    Vec3 offset;  // local position under the parent
    Vec3 size;    // box
    float swing;  // animation amplitude, degrees
};

// A humanoid of 11 bodies: hip, spine, head, arms and legs in two parts each.
const Limb kLimbs[] = {
    {"Hip", -1, {0, 1.0f, 0}, {0.35f, 0.2f, 0.2f}, 5},
    {"Spine", 0, {0, 0.3f, 0}, {0.35f, 0.35f, 0.2f}, 8},
    {"Head", 1, {0, 0.35f, 0}, {0.2f, 0.2f, 0.2f}, 10},
    {"UpperArmL", 1, {-0.3f, 0.1f, 0}, {0.25f, 0.1f, 0.1f}, 35},
    {"ForearmL", 3, {-0.28f, 0, 0}, {0.25f, 0.09f, 0.09f}, 25},
    {"UpperArmR", 1, {0.3f, 0.1f, 0}, {0.25f, 0.1f, 0.1f}, -35},
    {"ForearmR", 5, {0.28f, 0, 0}, {0.25f, 0.09f, 0.09f}, -25},
    {"ThighL", 0, {-0.1f, -0.15f, 0}, {0.12f, 0.4f, 0.12f}, 30},
    {"ShinL", 7, {0, -0.42f, 0}, {0.1f, 0.4f, 0.1f}, 20},
    {"ThighR", 0, {0.1f, -0.15f, 0}, {0.12f, 0.4f, 0.12f}, -30},
    {"ShinR", 9, {0, -0.42f, 0}, {0.1f, 0.4f, 0.1f}, -20},
};
constexpr int kLimbCount = sizeof(kLimbs) / sizeof(kLimbs[0]);

struct Character {
    GameObject* root = nullptr;
    std::vector<GameObject*> limbs;  // every body but the hip, swung by the animation
    std::vector<float> swing;        // degrees
    bool animated = false;
    Vec3 home{0};
};

Vec3 HomeOf(int index, bool animated) {
    const float angle = 6.2831853f * static_cast<float>(index) / 8;
    return Vec3(std::cos(angle) * 5, animated ? 0.0f : 1.5f, std::sin(angle) * 5);
}

// From the humanoid template: limp ones get their bodies let go and their mover switched off.
bool InstantiateCharacter(World& world, const ObjectTemplate& tmpl, int index, bool animated, Character& c) {
    c.animated = animated;
    c.home = HomeOf(index, animated);
    c.root = world.Instantiate(tmpl);
    if (!c.root) return false;
    c.root->transform().SetPosition(c.home);
    std::vector<Rigidbody*> bodies;
    c.root->GetComponentsInChildren<Rigidbody>(bodies, true);
    if (bodies.size() < 11) return false;
    for (Rigidbody* rb : bodies) {
        if (!animated) rb->SetIsKinematic(false);
        if (rb->gameObject().name == "Hip" || !rb->IsKinematic()) continue;
        c.limbs.push_back(&rb->gameObject());
        c.swing.push_back(30.0f * (c.limbs.size() % 2 ? 1.0f : -1.0f));
    }
    if (CharacterMover* m = c.root->GetComponent<CharacterMover>(); m && !animated) m->SetEnabled(false);
    return true;
}

// The same kind of body, built here.
Character BuildCharacter(World& world, int index, bool animated) {
    Character c;
    c.animated = animated;
    c.home = HomeOf(index, animated);
    c.root = world.CreateObject("Character" + std::to_string(index));
    c.root->transform().SetPosition(c.home);
    auto* mover = c.root->AddComponent<CharacterMover>();
    mover->SetCenter({0, 0.9f, 0});
    if (!animated) mover->SetEnabled(false);
    GameObject* box = world.CreateObject("DetectionBox", &c.root->transform());
    box->transform().SetLocalPosition({0, 1, 2});
    box->layer = 9;  // Detector
    auto* detector = box->AddComponent<BoxCollider>();
    detector->SetSize({1, 1, 4});
    detector->SetIsTrigger(true);
    GameObject* built[kLimbCount] = {};
    for (int i = 0; i < kLimbCount; ++i) {
        const Limb& l = kLimbs[i];
        Transform* parent = l.parent < 0 ? &c.root->transform() : &built[l.parent]->transform();
        GameObject* o = world.CreateObject(l.name, parent);
        o->transform().SetLocalPosition(l.offset);
        o->layer = 8;  // Ragdoll
        auto* rb = o->AddComponent<Rigidbody>();
        rb->SetMass(3);
        rb->SetIsKinematic(animated);
        o->AddComponent<BoxCollider>()->SetSize(l.size);
        if (l.parent >= 0) {
            auto* j = o->AddComponent<ConfigurableJoint>();
            j->SetConnectedBody(built[l.parent]->GetComponent<Rigidbody>());
            j->SetLinearMotion(JointMotion::Locked, JointMotion::Locked, JointMotion::Locked);
            j->SetAngularMotion(JointMotion::Limited, JointMotion::Limited, JointMotion::Limited);
            j->SetAngularXLimits(-40, 60);
            j->SetAngularYLimit(30);
            j->SetAngularZLimit(30);
        }
        built[i] = o;
        if (i > 0) {
            c.limbs.push_back(o);
            c.swing.push_back(l.swing);
        }
    }
    return c;
}

// The game's animation, not ours to measure: walk in a circle swinging the limbs.
void Animate(std::vector<Character>& chars, int step) {
    const float t = static_cast<float>(step) * kStep;
    for (Character& c : chars) {
        if (!c.animated) continue;
        const float a = t * 0.5f;
        c.root->transform().SetPosition(c.home + Vec3(std::cos(a), 0, std::sin(a)) * 1.5f);
        c.root->transform().SetRotation(math::Euler({0, -a * math::Rad2Deg, 0}));
        for (size_t i = 0; i < c.limbs.size(); ++i)
            c.limbs[i]->transform().SetLocalRotation(math::Euler({c.swing[i] * std::sin(t * 6), 0, 0}));
    }
}

struct KinematicPose {
    BodyHandle body;
    Vec3 position;
    Quat rotation;
};

// Everything of the characters that our layer feeds Bullet from transforms before a step:
// kinematic limbs, triggers riding on limbs, detection boxes, mover capsules.
struct Feed {
    std::vector<std::pair<BodyHandle, const Rigidbody*>> bodies;
    std::vector<std::pair<BodyHandle, const Collider*>> colliders;

    void Collect(const PhysicsModule& m, const std::vector<Character>& chars) {
        for (const Character& c : chars) {
            std::vector<Rigidbody*> rbs;
            c.root->GetComponentsInChildren<Rigidbody>(rbs);
            for (const Rigidbody* rb : rbs)
                if (rb->IsKinematic() && m.BodyOf(*rb) != kNoBody) bodies.emplace_back(m.BodyOf(*rb), rb);
            std::vector<Collider*> cols;
            c.root->GetComponentsInChildren<Collider>(cols);
            for (const Collider* col : cols)
                if (m.BodyOf(*col) != kNoBody) colliders.emplace_back(m.BodyOf(*col), col);
        }
    }
    // The poses as our layer reads them (before its step).
    void Poses(std::vector<KinematicPose>& out) const {
        out.clear();
        for (const auto& [h, rb] : bodies) out.push_back({h, rb->transform().Position(), rb->transform().Rotation()});
        for (const auto& [h, c] : colliders) {
            if (auto* mover = dynamic_cast<const CharacterMover*>(c))
                out.push_back({h, mover->CapsuleCentre(), math::Identity()});
            else
                out.push_back({h, c->transform().Position(), c->transform().Rotation()});
        }
    }
};

struct Arena {
    World world;
    PhysicsModule& physics;
    std::vector<Character> chars;
    Arena() : physics(world.AddModule<PhysicsModule>(world)) {
        GameObject* floor = world.CreateObject("Arena");
        floor->tag = "Ground";
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
        for (int i = 0; i < 4; ++i) {
            GameObject* wall = world.CreateObject("Wall");
            const float s = (i % 2 ? 1.0f : -1.0f) * 15;
            wall->transform().SetPosition(i < 2 ? Vec3(s, 1, 0) : Vec3(0, 1, s));
            wall->AddComponent<BoxCollider>()->SetSize(i < 2 ? Vec3(1, 2, 30) : Vec3(30, 2, 1));
        }
        GameObject* zone = world.CreateObject("DeathZone");
        zone->transform().SetPosition({0, -5, 0});
        auto* zoneBox = zone->AddComponent<BoxCollider>();
        zoneBox->SetSize({60, 2, 60});
        zoneBox->SetIsTrigger(true);
        Result<ObjectTemplate> loaded = SceneBuilder::LoadTemplateFile(world.TemplateFolders(), "humanoid");
        fromTemplate = loaded.Ok();
        const ObjectTemplate tmpl = fromTemplate ? std::move(loaded).Value() : ObjectTemplate{};
        for (int i = 0; i < 8 && fromTemplate; ++i) {
            Character c;
            fromTemplate = InstantiateCharacter(world, tmpl, i, i % 2 == 0, c);
            chars.push_back(c);
        }
        if (!fromTemplate) {
            for (const Character& c : chars) world.DestroyImmediate(c.root);
            chars.clear();
            for (int i = 0; i < 8; ++i) chars.push_back(BuildCharacter(world, i, i % 2 == 0));
        }
        physics.Sync();
        feed.Collect(physics, chars);
    }
    bool fromTemplate = false;
    Feed feed;
};

}  // namespace
}  // namespace lf

int main() {
    using namespace lf;
    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 5;
    constexpr int kChunks = 12;
    constexpr int kChunkSteps = 20;

    double ours = 0, bare = 0;
    int bodies = 0, joints = 0;
    bool fromTemplate = false;
    std::vector<std::vector<KinematicPose>> chunkPoses(kChunkSteps);
    for (auto& p : chunkPoses) p.reserve(256);

    for (int round = 0; round < kRounds; ++round) {
        Arena arena;
        auto copy = BareBulletWorld::CopyOf(arena.physics.BackendInternal());
        bodies = arena.physics.BackendInternal().BodyCount();
        joints = arena.physics.BackendInternal().JointCount();
        fromTemplate = arena.fromTemplate;
        int step = 0;
        for (int chunk = 0; chunk < kChunks; ++chunk) {
            // Ours: the animation (untimed), then the step through our layer (timed).
            for (int i = 0; i < kChunkSteps; ++i) {
                Animate(arena.chars, step + i);
                arena.feed.Poses(chunkPoses[static_cast<size_t>(i)]);
                const auto t0 = Clock::now();
                arena.physics.FixedStep(kStep);
                ours += std::chrono::duration<double>(Clock::now() - t0).count();
            }
            // Bare: the same kinematic poses fed straight in, then Bullet's step alone.
            for (int i = 0; i < kChunkSteps; ++i) {
                const auto t0 = Clock::now();
                for (const KinematicPose& p : chunkPoses[static_cast<size_t>(i)])
                    copy->SetKinematicPose(p.body, p.position, p.rotation);
                copy->Step(kStep);
                bare += std::chrono::duration<double>(Clock::now() - t0).count();
            }
            step += kChunkSteps;
        }
    }

    // Allocations per steady step: after a second of settling, count over four seconds.
    double allocsPerStep = 0;
    {
        Arena arena;
        int step = 0;
        for (; step < 50; ++step) {
            Animate(arena.chars, step);
            arena.physics.FixedStep(kStep);
        }
        const std::uint64_t before = bench::AllocationCount();
        constexpr int kCounted = 200;
        for (int i = 0; i < kCounted; ++i, ++step) {
            Animate(arena.chars, step);
            arena.physics.FixedStep(kStep);
        }
        allocsPerStep = static_cast<double>(bench::AllocationCount() - before) / kCounted;
    }

    std::fprintf(stderr, "physics: %s, %d bodies, %d joints; ours %.1f us/step, bare %.1f us/step\n",
                 fromTemplate ? "humanoid template" : "bodies built in code", bodies, joints,
                 ours / (kRounds * kChunks * kChunkSteps) * 1e6, bare / (kRounds * kChunks * kChunkSteps) * 1e6);
    bench::Report("physics_overhead_ratio", ours / bare, "ratio", "<= 1.2");
    bench::Report("physics_allocs_per_step", allocsPerStep, "allocations", "0");
    return 0;
}
