// Animation: 12 humanoids, each in another state of the humanoid controller (idle, walk, run,
// the throw and the grab over and over, victory), animated with their limbs' bodies following.
// Figures: heap allocations per steady frame with animation, and the animation phase's cost per
// animated character, against the whole frame's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/anim/anim_module.h"
#include "platform/anim/animator.h"
#include "platform/core/layers.h"
#include "platform/core/scene_builder.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics_module.h"
#include "support/alloc_counter.h"
#include "support/report.h"

namespace lf {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kCharacters = 12;

struct Stage {
    World world;
    std::vector<Animator*> animators;

    Stage() {
        world.AddModule<PhysicsModule>(world);
        GameObject* floor = world.CreateObject("Arena");
        floor->tag = "Ground";
        floor->layer = NameToLayer("Ground");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->SetSize({30, 1, 30});
        Result<ObjectTemplate> loaded = SceneBuilder::LoadTemplateFile(world.TemplateFolders(), "humanoid");
        if (!loaded) {
            std::fprintf(stderr, "bench_anim: %s\n", loaded.Message().c_str());
            return;
        }
        const ObjectTemplate tmpl = std::move(loaded).Value();
        for (int i = 0; i < kCharacters; ++i) {
            GameObject* c = world.Instantiate(tmpl);
            c->transform().SetPosition({static_cast<float>(i % 4) * 3 - 4.5f, 0, static_cast<float>(i / 4) * 3 - 3});
            animators.push_back(c->GetComponent<Animator>());
        }
    }
    // Every character's part: booleans held, triggers set again as the one-shots end (the events
    // go unanswered here: there are no controllers).
    void Direct() {
        for (size_t i = 0; i < animators.size(); ++i) {
            Animator& a = *animators[i];
            switch (i % 6) {
                case 1: a.SetBool("Walk", true); break;
                case 2: a.SetBool("Run", true); break;
                case 3: if (a.CurrentState() == "Idle") a.SetTrigger("Throw"); break;
                case 4: a.SetBool("Grab", a.CurrentState() != "Grab" || a.StateTime() < 1.2); break;
                case 5: a.SetTrigger("Victory"); break;
                default: break;
            }
        }
    }
};

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace
}  // namespace lf

int main() {
    using namespace lf;
    Stage stage;
    if (stage.animators.size() != static_cast<size_t>(kCharacters)) return 1;
    AnimModule& anim = AnimModule::For(stage.world);
    for (int f = 0; f < 240; ++f) {  // warm up: every state entered, every warning said once
        stage.Direct();
        stage.world.Step(kFrame);
    }

    constexpr int kCounted = 600;
    const std::uint64_t before = bench::AllocationCount();
    const auto frameStart = std::chrono::steady_clock::now();
    for (int f = 0; f < kCounted; ++f) {
        stage.Direct();
        stage.world.Step(kFrame);
    }
    const double frameSeconds = Seconds(std::chrono::steady_clock::now() - frameStart) / kCounted;
    const double allocs = static_cast<double>(bench::AllocationCount() - before) / kCounted;

    // The animation phase alone, as the world runs it, best of five rounds.
    double animSeconds = 1e9;
    for (int round = 0; round < 5; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int f = 0; f < kCounted; ++f) anim.Animate(kFrame);
        animSeconds = std::min(animSeconds, Seconds(std::chrono::steady_clock::now() - start) / kCounted);
    }
    const int animated = anim.AnimatedCount();

    bench::Report("anim_allocs_per_frame", allocs, "allocations", "0");
    bench::Report("anim_us_per_character", animSeconds * 1e6 / std::max(animated, 1), "microseconds", "at most 10");
    bench::Report("anim_share_of_frame", animSeconds / frameSeconds, "ratio", "at most 0.1");
    return 0;
}
