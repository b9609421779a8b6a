// How the cost of play grows with the number of fighters: one large arena (a 90 x 90 m floor)
// with N humanoids from the game's template, the player and N - 1 opponents standing on a grid
// around the arena's centre at one spacing, so more fighters fill more of the same floor. The
// game plays it headless with the autoplayer for the player; the opponents fight whoever is in
// their reach, each other included. Per N it prints the frame time, the game's physics time
// (its fixed steps, callbacks included), bare Bullet's time for the same steps of the same
// bodies (copies of the running world fed the game's kinematic poses, as bench_fight does) and
// the peak memory of the run (each N runs in a child process of its own).
//  - scale_physics_ratio_N: the game's physics time over bare Bullet's, N fighters.
//  - scale_linearity_256: the frame time at 256 fighters over 4 times that at 64.
//  - scale_bare_linearity_256: the same of bare Bullet's time, for comparison.
// The scene is the game's level 3 with its floor tiles and props taken out, the big floor put
// in and the roster's first opponent repeated; it is written to a temporary folder with a
// build list of its own.
//
// bench_scale [N...] measures only those counts; --play-only skips the bare copies (for a profiler).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/game_runner.h"
#include "platform/core/build_list.h"
#include "platform/core/world.h"
#include "platform/physics/bullet_bare_world.h"
#include "platform/physics/physics_module.h"
#include "support/report.h"

namespace {

using json = nlohmann::json;
using WallClock = std::chrono::steady_clock;

constexpr float kArenaSide = 90;  // metres: room for 512 fighters at kSpacing, and a margin
constexpr float kSpacing = 3.2f;  // between neighbours on the grid: about one reach apart
// The first catches are flung about 3 s into play and bodies stand up 2 s after they land, so
// from 4 s on bodies go limp, stand up and fall off all the time.
constexpr int kWarmupFrames = 240;
constexpr int kPlayFrames = 360;   // measured: six seconds of play
constexpr int kSampleFrames = 60;  // frames of play per copy of the world

// The grid places nearest the centre first (the player takes the very centre).
std::vector<std::pair<float, float>> GridPlaces(int count) {
    const int half = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))) / 2 + 1;
    std::vector<std::pair<float, float>> places;
    for (int i = -half; i <= half; ++i)
        for (int j = -half; j <= half; ++j)
            places.emplace_back(static_cast<float>(i) * kSpacing, static_cast<float>(j) * kSpacing);
    std::stable_sort(places.begin(), places.end(), [](const auto& a, const auto& b) {
        return a.first * a.first + a.second * a.second < b.first * b.first + b.second * b.second;
    });
    places.resize(static_cast<size_t>(count));
    return places;
}

// Every string in `j` that names `from` or a path under it is made to name `to` instead.
void RenamePaths(json& j, const std::string& from, const std::string& to) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == from || s.rfind(from + "/", 0) == 0) j = to + s.substr(from.size());
    } else if (j.is_structured()) {
        for (json& v : j) RenamePaths(v, from, to);
    }
}

const json* NavSettingsOf(const json& object) {
    if (!object.contains("components")) return nullptr;
    for (const json& c : object["components"])
        if (c.value("type", "") == "NavMeshSettings") return &c;
    return nullptr;
}

// The arena scene with `fighters` humanoids, built from level 3; empty with a message on failure.
std::string ArenaScene(const std::filesystem::path& level, int fighters) {
    std::ifstream in(level);
    json scene = json::parse(in, nullptr, false);
    if (scene.is_discarded() || !scene.contains("objects")) {
        std::fprintf(stderr, "bench_scale: %s is no scene file\n", level.string().c_str());
        return {};
    }
    json box = json::object();
    box["type"] = "BoxCollider";
    box["fields"] = {{"size", {kArenaSide, 1, kArenaSide}}, {"center", {0, -0.5, 0}}};
    json floor = json::object();
    floor["name"] = "Arena";
    floor["tag"] = "Ground";
    floor["layer"] = "Ground";
    floor["components"] = json::array();
    floor["components"].push_back(box);
    json objects = json::array();
    objects.push_back(floor);
    bool haveRoster = false;
    for (json& o : scene["objects"]) {
        if (o.value("tag", "") == "Ground") {
            if (const json* nav = NavSettingsOf(o)) objects[0]["components"].push_back(*nav);
            continue;
        }
        const std::string tmpl = o.value("template", "");
        if (tmpl == "bomb" || tmpl == "crate" || tmpl == "barrel") continue;  // props: not fighters
        if (o.contains("children")) {
            json& kids = o["children"];
            auto player =
                std::find_if(kids.begin(), kids.end(), [](const json& k) { return k.value("tag", "") == "Player"; });
            auto opponent = std::find_if(kids.begin(), kids.end(), [](const json& k) {
                return k.value("template", "") == "humanoid" && k.value("tag", "") != "Player";
            });
            if (player != kids.end() && opponent != kids.end()) {
                const std::string roster = o.value("name", "");
                const json proto = *opponent;
                const std::string protoPath = roster + "/" + proto.value("name", "");
                const auto places = GridPlaces(fighters);
                json cast = json::array();
                json p = *player;
                p["position"] = {places[0].first, 0, places[0].second};
                cast.push_back(p);
                for (int i = 1; i < fighters; ++i) {
                    json a = proto;
                    const std::string name = "Fighter" + std::to_string(i);
                    a["name"] = name;
                    RenamePaths(a, protoPath, roster + "/" + name);
                    a["position"] = {places[static_cast<size_t>(i)].first, 0, places[static_cast<size_t>(i)].second};
                    a["rotation"] = {0, (i * 137) % 360, 0};
                    cast.push_back(std::move(a));
                }
                kids = std::move(cast);
                haveRoster = true;
            }
        }
        objects.push_back(std::move(o));
    }
    if (!haveRoster) {
        std::fprintf(stderr, "bench_scale: %s has no roster with a player and an opponent\n", level.string().c_str());
        return {};
    }
    scene["objects"] = std::move(objects);
    scene["name"] = "Arena of " + std::to_string(fighters);
    return scene.dump();
}

struct ScaleFigures {
    int fighters = 0, bodies = 0, frames = 0, restarts = 0;
    long rebuilds = 0;  // whole rebuilds of the physics world in the measured frames
    double frameSeconds = 0, physicsSeconds = 0, bareSeconds = 0, loadSeconds = 0;
    long peakKb = 0;
    bool ok = false;
};

// Runs the arena of `fighters` in this process.
ScaleFigures Measure(int fighters, const std::filesystem::path& dir, bool withBare) {
    using namespace lf;
    ScaleFigures f;
    f.fighters = fighters;
    const std::string text = ArenaScene(FindAssetsDir() / "scenes" / "level3.json", fighters);
    if (text.empty()) return f;
    std::filesystem::create_directories(dir / "data");
    std::ofstream(dir / "arena.json") << text;
    std::ofstream(dir / "build.json") << "[\"arena.json\"]";

    Options o;
    o.headless = true;
    o.bot = true;
    o.seed = 5;
    o.dataDir = (dir / "data").string();
    o.buildFile = (dir / "build.json").string();
    o.sceneName = "arena";
    GameRunner game(o);
    const auto t0 = WallClock::now();
    if (game.Start() != 0) {
        std::fprintf(stderr, "bench_scale: %s\n", game.Error().c_str());
        return f;
    }
    game.StepFrame();  // its components start
    f.loadSeconds = std::chrono::duration<double>(WallClock::now() - t0).count();
    for (int i = 0; i < kWarmupFrames; ++i) game.StepFrame();
    const Scene* scene = game.world().ActiveScene();
    while (f.frames < kPlayFrames) {
        PhysicsModule* physics = PhysicsModule::Of(&game.world());
        if (!physics) return f;
        auto copy = withBare ? BareBulletWorld::CopyOf(physics->BackendInternal()) : nullptr;
        f.bodies = std::max(f.bodies, physics->BackendInternal().BodiesInSimulation());
        const float fixed = game.world().clock().fixedDeltaTime;
        int steps = 0;
        for (int i = 0; i < kSampleFrames && f.frames < kPlayFrames; ++i) {
            const std::int64_t stepsBefore = physics->StepCount();
            const double physicsBefore = physics->StepSecondsInternal();
            const std::int64_t rebuildsBefore = physics->RebuildCountInternal();
            const auto t1 = WallClock::now();
            game.StepFrame();
            const double took = std::chrono::duration<double>(WallClock::now() - t1).count();
            if (game.world().ActiveScene() != scene) {
                // The level ended and the bot replays it: the load and the frame that starts
                // the new level are no frames of play, and a new copy is taken of its bodies.
                game.StepFrame();
                scene = game.world().ActiveScene();
                ++f.restarts;
                break;
            }
            f.frameSeconds += took;
            f.physicsSeconds += physics->StepSecondsInternal() - physicsBefore;
            f.rebuilds += static_cast<long>(physics->RebuildCountInternal() - rebuildsBefore);
            ++f.frames;
            for (std::int64_t s = stepsBefore; copy && s < physics->StepCount(); ++s, ++steps)
                copy->RecordFeed(physics->BackendInternal());
        }
        const auto t2 = WallClock::now();
        for (int i = 0; i < steps; ++i) copy->Step(fixed);
        f.bareSeconds += std::chrono::duration<double>(WallClock::now() - t2).count();
    }
    f.ok = f.frames > 0;
    return f;
}

// Measures in a child process, so each count's peak memory is its own.
ScaleFigures MeasureApart(int fighters, bool withBare) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("lashfall-bench-scale-" + std::to_string(::getpid()) + "-" + std::to_string(fighters));
    std::filesystem::remove_all(dir);
    int pipeFds[2];
    ScaleFigures f;
    f.fighters = fighters;
    if (::pipe(pipeFds) != 0) return f;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeFds[0]);
        const ScaleFigures mine = Measure(fighters, dir, withBare);
        const ssize_t written = ::write(pipeFds[1], &mine, sizeof mine);
        ::_exit(written == static_cast<ssize_t>(sizeof mine) ? 0 : 1);
    }
    ::close(pipeFds[1]);
    if (child < 0) {
        ::close(pipeFds[0]);
        return f;
    }
    const ssize_t got = ::read(pipeFds[0], &f, sizeof f);
    ::close(pipeFds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    std::filesystem::remove_all(dir);
    if (got != static_cast<ssize_t>(sizeof f)) {
        f = ScaleFigures{};
        f.fighters = fighters;
        return f;
    }
    f.peakKb = usage.ru_maxrss;
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    bool withBare = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--play-only")
            withBare = false;
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty()) counts = {8, 32, 64, 128, 256, 512};

    std::vector<ScaleFigures> rows;
    std::fprintf(
        stderr,
        "scale: fighters  bodies  frames  frame ms  physics ms  bare ms  physics/bare  peak MB  load s  rebuilds\n");
    for (int n : counts) {
        if (n < 2) continue;
        const ScaleFigures f = MeasureApart(n, withBare);
        if (!f.ok) {
            std::fprintf(stderr, "bench_scale: the arena of %d fighters did not play\n", n);
            return 1;
        }
        const double perFrame = 1e3 / f.frames;
        std::fprintf(stderr, "scale: %8d  %6d  %6d  %8.2f  %10.2f  %7.2f  %12.3f  %7.0f  %6.2f  %8ld\n", f.fighters,
                     f.bodies, f.frames, f.frameSeconds * perFrame, f.physicsSeconds * perFrame,
                     f.bareSeconds * perFrame, f.physicsSeconds / f.bareSeconds, static_cast<double>(f.peakKb) / 1024,
                     f.loadSeconds, f.rebuilds);
        rows.push_back(f);
    }
    auto row = [&](int n) -> const ScaleFigures* {
        for (const ScaleFigures& f : rows)
            if (f.fighters == n) return &f;
        return nullptr;
    };
    for (const ScaleFigures& f : rows) {
        if (!(f.bareSeconds > 0)) continue;
        const std::string name = "scale_physics_ratio_" + std::to_string(f.fighters);
        lf::bench::Report(name.c_str(), f.physicsSeconds / f.bareSeconds, "ratio", f.fighters == 256 ? "<= 1.2" : "-");
    }
    if (const ScaleFigures* at64 = row(64), *at256 = row(256); at64 && at256) {
        lf::bench::Report("scale_linearity_256",
                          (at256->frameSeconds / at256->frames) / (4 * at64->frameSeconds / at64->frames), "ratio",
                          "<= 1.3");
        // Bare Bullet's own growth on the same bodies, beside ours: what of it is Bullet's.
        if (at64->bareSeconds > 0 && at256->bareSeconds > 0)
            lf::bench::Report("scale_bare_linearity_256",
                              (at256->bareSeconds / at256->frames) / (4 * at64->bareSeconds / at64->frames), "ratio",
                              "-");
    }
    return 0;
}
