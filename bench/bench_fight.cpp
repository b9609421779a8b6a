// The fight as the player meets it, with the autoplayer playing, headless: level 3 (four
// opponents on the ring, props and bombs) and the busiest boss level, level 10 (the second boss
// with four opponents, a crate, a barrel, two bombs and pickups), whose figures carry the
// suffix _boss_level.
//  - frame_vs_physics_ratio: whole frames of play (game code, the bot, navigation, animation,
//    tweens, UI and the physics step) against the bare Bullet step of the same bodies, copied
//    from the running game at several moments of the same run and fed, step by step, the poses
//    the game gave its animated limbs and movers in those steps. A level's load (the frame that
//    replaces the scene and the next, in which its components start and its bodies are built)
//    is no frame of play: it ends a sample and its cost is printed apart.
//  - allocs_per_frame: heap allocations (operator new) per frame of play of that run, every
//    frame but a level's load: catches, throws, bodies going limp and standing up, blasts,
//    bodies counted out and the panels coming up included.
//  - bot_realtime_factor: game seconds per wall second of a whole bot run from the loader scene,
//    on this one thread.
// With --check-allocs it measures the two levels only and fails when a frame of play allocated
// (the suite runs it so).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "app/autoplayer.h"
#include "app/game_runner.h"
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

// What one level's frames of play cost and allocate.
struct LevelFigures {
    double frames = 0, bare = 0, frozen = 0, loads = 0;  // seconds
    int playFrames = 0, loadFrames = 0, allocatingFrames = 0, bodies = 0;
    std::uint64_t allocs = 0, worstFrame = 0;
    double Ratio() const { return bare > 0 ? frames / bare : 0; }
    double AllocsPerFrame() const { return playFrames ? static_cast<double>(allocs) / playFrames : -1; }
};

// Frames of the level of `sceneName` against the bare step of a copy of its physics world;
// false (with a message) when the game does not start.
bool MeasureLevel(const char* sceneName, std::uint64_t seed, LevelFigures& out) {
    using namespace lf;
    constexpr float kFixed = 0.02f;
    const std::string dir = FreshDataDir(sceneName);
    Options o = BotOptions(dir, seed);
    o.sceneName = sceneName;
    GameRunner game(o);
    if (game.Start() != 0) {
        std::fprintf(stderr, "bench_fight: %s\n", game.Error().c_str());
        return false;
    }
    for (int i = 0; i < 120; ++i) game.StepFrame();  // the level starts and the fight begins
    constexpr int kPlayFrames = 12 * 60;
    constexpr int kSampleFrames = 60;  // a second of play per sample, at most
    const Scene* scene = game.world().ActiveScene();
    while (out.playFrames < kPlayFrames) {
        PhysicsModule* physics = PhysicsModule::Of(&game.world());
        if (!physics) break;
        // Two copies: one replays the game's feeds, the other keeps its animated bodies
        // where they were (the baseline this bench had before, printed for comparison).
        auto copy = BareBulletWorld::CopyOf(physics->BackendInternal());
        auto still = BareBulletWorld::CopyOf(physics->BackendInternal());
        out.bodies = std::max(out.bodies, copy->BodyCount());
        int steps = 0;
        for (int f = 0; f < kSampleFrames && out.playFrames < kPlayFrames; ++f) {
            const std::int64_t stepsBefore = physics->StepCount();
            const std::uint64_t a0 = bench::AllocationCount();
            const auto t0 = WallClock::now();
            game.StepFrame();
            const double took = std::chrono::duration<double>(WallClock::now() - t0).count();
            const std::uint64_t made = bench::AllocationCount() - a0;
            if (game.world().ActiveScene() != scene) {
                // The next frame starts the new level and builds its bodies: then a new
                // sample copies them (this copy's bodies are the old level's).
                const auto t3 = WallClock::now();
                game.StepFrame();
                out.loads += took + std::chrono::duration<double>(WallClock::now() - t3).count();
                out.loadFrames += 2;
                scene = game.world().ActiveScene();
                break;
            }
            out.frames += took;
            ++out.playFrames;
            out.allocs += made;
            out.allocatingFrames += made ? 1 : 0;
            out.worstFrame = std::max(out.worstFrame, made);
            for (std::int64_t i = stepsBefore; i < physics->StepCount(); ++i, ++steps)
                copy->RecordFeed(physics->BackendInternal());
        }
        // The same steps of physics alone.
        const auto t1 = WallClock::now();
        for (int i = 0; i < steps; ++i) copy->Step(kFixed);
        out.bare += std::chrono::duration<double>(WallClock::now() - t1).count();
        const auto t2 = WallClock::now();
        for (int i = 0; i < steps; ++i) still->Step(kFixed);
        out.frozen += std::chrono::duration<double>(WallClock::now() - t2).count();
    }
    std::filesystem::remove_all(dir);
    return true;
}

void PrintLevel(const char* what, const LevelFigures& f) {
    const double perFrame = f.playFrames ? 1e6 / f.playFrames : 0;
    std::fprintf(stderr,
                 "fight: %s, %d bodies; %d frames of play: %.0f us a frame, %.0f us of bare physics a frame "
                 "(%.0f us with the animated bodies held still, ratio %.2f); %d of them allocate, at most %llu; "
                 "%d load frames, %.1f ms each\n",
                 what, f.bodies, f.playFrames, f.frames * perFrame, f.bare * perFrame, f.frozen * perFrame,
                 f.frozen > 0 ? f.frames / f.frozen : 0, f.allocatingFrames, static_cast<unsigned long long>(f.worstFrame),
                 f.loadFrames, f.loadFrames ? f.loads / f.loadFrames * 1e3 : 0);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lf;
    LevelFigures ring, boss;
    if (!MeasureLevel("level3", 3, ring) || !MeasureLevel("level10", 3, boss)) return 1;
    // The suite's check (ctest): frames of play on both levels allocate nothing.
    if (argc > 1 && std::string(argv[1]) == "--check-allocs") {
        PrintLevel("level 3", ring);
        PrintLevel("level 10 (boss)", boss);
        return ring.allocs == 0 && boss.allocs == 0 && ring.playFrames > 0 && boss.playFrames > 0 ? 0 : 1;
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

    PrintLevel("level 3", ring);
    PrintLevel("level 10 (boss)", boss);
    std::fprintf(stderr, "fight: bot run: %d levels, %d won\n", levels, won);
    bench::Report("frame_vs_physics_ratio", ring.Ratio(), "ratio", "<= 1.25");
    bench::Report("allocs_per_frame", ring.AllocsPerFrame(), "allocations", "0");
    bench::Report("frame_vs_physics_ratio_boss_level", boss.Ratio(), "ratio", "<= 1.25");
    bench::Report("allocs_per_frame_boss_level", boss.AllocsPerFrame(), "allocations", "0");
    bench::Report("bot_realtime_factor", factor, "x", ">= 100");
    return 0;
}
