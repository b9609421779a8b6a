// The character body and its grab helpers, in an arena of 8 humanoids: 4 standing, 3 lying limp,
// 1 held and swung round by a spinning hold point. Figures: the frame cost with the combat
// components against the same frames with them switched off (so physics alone), heap
// allocations per steady frame, and what the throw's impulse does to a body: how high and far
// it goes, and how soon it is at rest once it has come down.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "combat/grab_object.h"
#include "combat/ground_detector.h"
#include "combat/hit_particle.h"
#include "combat/opponent_detector_collider.h"
#include "combat/ragdoll_body.h"
#include "platform/core/layers.h"
#include "platform/core/scene_builder.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_module.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/particle_system.h"
#include "support/alloc_counter.h"
#include "support/report.h"
#include "throw_lab.h"

namespace lf {
namespace {

constexpr float kFrame = 1.0f / 60;

struct Arena {
    World world;
    PhysicsModule& physics;
    Transform* hold = nullptr;
    std::vector<Component*> combat;  // every combat component but the grab points' pull

    Arena() : physics(world.AddModule<PhysicsModule>(world)) {
        GameObject* floor = world.CreateObject("Arena");
        floor->tag = "Ground";
        floor->layer = NameToLayer("Ground");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
        GameObject* holder = world.CreateObject("Holder");
        hold = &world.CreateObject("Hold", &holder->transform())->transform();
        hold->SetLocalPosition({0, 1.6f, 2.5f});

        Result<ObjectTemplate> loaded = SceneBuilder::LoadTemplateFile(world.TemplateFolders(), "humanoid");
        if (!loaded) {
            std::fprintf(stderr, "bench_body: %s\n", loaded.Message().c_str());
            return;
        }
        const ObjectTemplate tmpl = std::move(loaded).Value();
        for (int i = 0; i < 8; ++i) {
            GameObject* c = world.Instantiate(tmpl);
            const float a = 6.2831853f * static_cast<float>(i) / 8;
            c->transform().SetPosition(i == 7 ? Vec3(0, 0, 2.5f) : Vec3(std::cos(a) * 6, 0, std::sin(a) * 6));
            c->transform().SetRotation(math::Euler({0, -a * math::Rad2Deg - 90, 0}));
            auto* body = c->GetComponent<RagdollBody>();
            if (i >= 4) body->SetLimp(true);
            if (i == 7) {  // the captive
                GameObject& point = body->grabPoint->gameObject();
                point.GetComponent<Rigidbody>()->SetIsKinematic(true);
                auto* g = point.GetComponent<GrabObject>();
                g->SetIsGrabbed(true);
                g->followingObject = hold;
            }
            for (auto* p : Collect<GroundDetector>(*c)) combat.push_back(p);
            for (auto* p : Collect<HitParticle>(*c)) combat.push_back(p);
            for (auto* p : Collect<ParticleSystem>(*c)) combat.push_back(p);
            for (auto* p : Collect<OpponentDetectorCollider>(*c)) combat.push_back(p);
            combat.push_back(body);
        }
        ok = true;
    }
    template <class T>
    static std::vector<T*> Collect(GameObject& root) {
        std::vector<T*> out;
        root.GetComponentsInChildren<T>(out, true);
        return out;
    }
    void Frame(int n) {
        hold->Parent()->SetRotation(math::Euler({0, static_cast<float>(n) * 6.0f, 0}));  // one turn in a second
        world.Step(kFrame);
    }
    void SetCombat(bool on) {
        for (Component* c : combat) c->SetEnabled(on);
    }
    bool ok = false;
};

double TimeFrames(Arena& arena, int& frame, int frames) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) arena.Frame(frame++);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace
}  // namespace lf

int main() {
    using namespace lf;
    Arena arena;
    if (!arena.ok) return 1;
    int frame = 0;
    for (int i = 0; i < 300; ++i) arena.Frame(frame++);  // the limp ones settle

    // Alternating chunks with and without the combat components, so drift hits both alike.
    double with = 0, without = 0;
    for (int round = 0; round < 10; ++round) {
        arena.SetCombat(true);
        with += TimeFrames(arena, frame, 60);
        arena.SetCombat(false);
        without += TimeFrames(arena, frame, 60);
    }
    arena.SetCombat(true);
    for (int i = 0; i < 60; ++i) arena.Frame(frame++);
    const std::uint64_t before = bench::AllocationCount();
    constexpr int kCounted = 600;
    for (int i = 0; i < kCounted; ++i) arena.Frame(frame++);
    const double allocs = static_cast<double>(bench::AllocationCount() - before) / kCounted;

    bench::Report("body_frame_with_combat_ratio", with / without, "ratio", "<= 1.05");
    bench::Report("body_frame_ms", with / 600 * 1000, "ms", "(8 bodies, for reference)");
    bench::Report("body_allocs_per_frame", allocs, "allocations", "0");

    struct Case {
        throwlab::Release release;
        const char* name;
    };
    for (const Case c : {Case{throwlab::Release::Still, "still"}, Case{throwlab::Release::Turning, "turning"},
                         Case{throwlab::Release::Spun, "spun"}}) {
        World world;
        world.AddModule<PhysicsModule>(world);
        const throwlab::Figures f = throwlab::Throw(world, c.release);
        if (!f.error.empty()) {
            std::fprintf(stderr, "bench_body: %s\n", f.error.c_str());
            return 1;
        }
        const std::string n = std::string("throw_") + c.name;
        bench::Report((n + "_peak_height").c_str(), f.peakHeight, "m", c.release == throwlab::Release::Still ? "2.7..6" : "-");
        bench::Report((n + "_distance").c_str(), f.distance, "m", c.release == throwlab::Release::Still ? "< 3" : "> 5");
        // Settling is timed from the first landing: a hard throw's flight is not the body's to shorten.
        bench::Report((n + "_time_to_rest").c_str(), f.SettleTime(), "s", "< 6 (from the first landing)");
        bench::Report((n + "_release_to_rest").c_str(), f.timeToRest, "s", "-");
        bench::Report((n + "_flight_distance").c_str(), f.landingDistance, "m", "-");
        bench::Report((n + "_widest_joint_gap").c_str(), f.widestGap, "m", "< 0.2 still, < 0.5 thrown hard");
    }
    return 0;
}
