// The fight as the player meets it: level 3 (four opponents on the ring) with the autoplayer
// playing, headless.
//  - frame_vs_physics_ratio: a whole frame (game code, navigation, animation, tweens, UI and the
//    physics step) against the bare Bullet step of the same bodies in the same states, copied
//    from the running game at several moments of the same run.
//  - allocs_per_frame: heap allocations per steady frame of that run: a frame in which no body
//    switches between animated and limp (physics rebuilds a switched body's parts) and none
//    leaves (a body counted out and removed, or the level reloaded after a win or a fail).
//  - bot_realtime_factor: game seconds per wall second of a whole bot run from the loader scene,
//    on this one thread.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/autoplayer.h"
#include "app/game_runner.h"
#include "combat/ragdoll_body.h"
#include "platform/core/ref.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_bare_world.h"
#include "platform/physics/physics_module.h"
#include "support/alloc_counter.h"
#include "support/report.h"

namespace {

using WallClock = std::chrono::steady_clock;

std::string FreshDataDir(const char* name) {
    const auto dir = std::filesystem::temp_directory_path() / (std::string("lashfall-bench-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

lf::Options BotOptions(const std::string& dataDir, std::uint64_t seed) {
    lf::Options o;
    o.headless = true;
    o.bot = true;
    o.seed = seed;
    o.dataDir = dataDir;
    return o;
}

}  // namespace

int main() {
    using namespace lf;
    constexpr float kDt = 1.0f / 60;
    constexpr float kFixed = 0.02f;

    // Frames of level 3 against the bare step of a copy of its physics world.
    double frames = 0, bare = 0;
    double allocsPerFrame = 0;
    int bodies = 0;
    {
        const std::string dir = FreshDataDir("frames");
        Options o = BotOptions(dir, 3);
        o.scene = 3;
        GameRunner game(o);
        if (game.Start() != 0) {
            std::fprintf(stderr, "bench_fight: %s\n", game.Error().c_str());
            return 1;
        }
        for (int i = 0; i < 120; ++i) game.StepFrame();  // the level starts and the fight begins
        constexpr int kSamples = 12;
        constexpr int kFrames = 60;  // a second of play per sample
        std::uint64_t allocs = 0;
        int counted = 0;
        // Weak references: a body removed during a frame (or a whole level reloaded) reads empty.
        std::vector<Ref<RagdollBody>> bodiesOf;
        auto collectBodies = [&] {
            bodiesOf.clear();
            for (const auto& object : game.world().Objects())
                if (RagdollBody* b = object->GetComponent<RagdollBody>()) bodiesOf.push_back(b);
        };
        auto limpCount = [&] {
            int n = 0;
            for (const auto& b : bodiesOf) n += b && b->IsLimp() ? 1 : 0;
            return n;
        };
        auto aliveCount = [&] {
            int n = 0;
            for (const auto& b : bodiesOf) n += b ? 1 : 0;
            return n;
        };
        for (int s = 0; s < kSamples; ++s) {
            PhysicsModule* physics = PhysicsModule::Of(&game.world());
            if (!physics) break;
            auto copy = BareBulletWorld::CopyOf(physics->BackendInternal());
            bodies = copy->BodyCount();
            collectBodies();
            const auto t0 = WallClock::now();
            for (int f = 0; f < kFrames; ++f) {
                const int limpBefore = limpCount(), aliveBefore = aliveCount();
                const std::uint64_t a0 = bench::AllocationCount();
                game.StepFrame();
                const std::uint64_t made = bench::AllocationCount() - a0;
                if (aliveCount() != aliveBefore) {
                    collectBodies();  // a body left, or a new level came in
                } else if (limpCount() == limpBefore) {
                    allocs += made;
                    ++counted;
                }
            }
            frames += std::chrono::duration<double>(WallClock::now() - t0).count();
            // The same game time of physics alone: a second is 50 fixed steps.
            const int steps = static_cast<int>(kFrames * kDt / kFixed + 0.5f);
            const auto t1 = WallClock::now();
            for (int i = 0; i < steps; ++i) copy->Step(kFixed);
            bare += std::chrono::duration<double>(WallClock::now() - t1).count();
        }
        allocsPerFrame = counted ? static_cast<double>(allocs) / counted : -1;
        std::filesystem::remove_all(dir);
    }

    // A whole bot run from the loader scene: how much faster than real time it plays.
    double factor = 0;
    int levels = 0, won = 0;
    {
        const std::string dir = FreshDataDir("run");
        Options o = BotOptions(dir, 1);
        o.seconds = 120;
        GameRunner game(o);
        if (game.Start() != 0) {
            std::fprintf(stderr, "bench_fight: %s\n", game.Error().c_str());
            return 1;
        }
        const auto t0 = WallClock::now();
        game.Run();
        const double wall = std::chrono::duration<double>(WallClock::now() - t0).count();
        factor = game.world().clock().time / wall;
        if (const Autoplayer* bot = game.Bot()) {
            levels = static_cast<int>(bot->Results().size());
            for (const auto& r : bot->Results()) won += r.won ? 1 : 0;
        }
        std::filesystem::remove_all(dir);
    }

    std::fprintf(stderr, "fight: level 3, %d bodies; %.0f us a frame, %.0f us of bare physics a frame; bot run: %d levels, %d won\n",
                 bodies, frames / (12 * 60) * 1e6, bare / (12 * 60) * 1e6, levels, won);
    bench::Report("frame_vs_physics_ratio", frames / bare, "ratio", "<= 1.25");
    bench::Report("allocs_per_frame", allocsPerFrame, "allocations", "0");
    bench::Report("bot_realtime_factor", factor, "x", ">= 100");
    return 0;
}
