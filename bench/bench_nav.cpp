// Navigation costs: building the mesh of our largest level, and one frame of 8 walking agents.
//
// The level is the build list's level with the most ground triangles when there are levels;
// otherwise an arena like our largest one made here: a 30 x 30 m floor with pillars, a low
// step and two raised platforms reached by ramps.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_module.h"
#include "platform/nav/triangle_soup.h"
#include "support/alloc_counter.h"
#include "support/report.h"

namespace {

using namespace lf;
using Stopwatch = std::chrono::steady_clock;

TriangleSoup MakeArena() {
    TriangleSoup s;
    s.AddBox({0, -0.5f, 0}, {30, 1, 30});
    for (const Vec3 p : {Vec3(-6, 1.5f, -6), Vec3(6, 1.5f, -6), Vec3(-6, 1.5f, 6), Vec3(6, 1.5f, 6)})
        s.AddBox(p, {1.5f, 3, 1.5f});
    s.AddBox({0, 0.15f, -11}, {8, 0.3f, 3});  // a step within climb
    // Platforms 1.5 m up at two corners, each with a ramp of about 17 degrees.
    s.AddBox({-11, 0.75f, 11}, {6, 1.5f, 6});
    s.AddBox({11, 0.75f, -11}, {6, 1.5f, 6});
    const float run = 5, rise = 1.5f;
    const float len = std::sqrt(run * run + rise * rise);
    const float pitch = std::atan2(rise, run) * math::Rad2Deg;
    // From x = -3 on the floor up to the first platform's edge at x = -8, and likewise along z.
    s.AddBox({-8 + run * 0.5f, rise * 0.5f - 0.1f, 11}, {len, 0.2f, 4}, math::AngleAxis(-pitch, {0, 0, 1}));
    s.AddBox({11, rise * 0.5f - 0.1f, -8 + run * 0.5f}, {4, 0.2f, len}, math::AngleAxis(pitch, {1, 0, 0}));
    return s;
}

// The area the ground's vertices span on the floor plane.
float Footprint(const TriangleSoup& s) {
    if (s.vertices.empty()) return 0;
    Vec3 lo = s.vertices.front(), hi = lo;
    for (const Vec3& v : s.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return (hi.x - lo.x) * (hi.z - lo.z);
}

// The build list's level with the largest ground (by footprint, then triangles), or none.
bool LargestLevel(TriangleSoup& soup, NavMeshBuildSettings& settings, std::string& name) {
    World world;
    size_t best = 0;
    float bestArea = 0;
    for (int i = 1; i < world.Build().Count(); ++i) {
        if (!world.LoadSceneNow(i)) continue;
        TriangleSoup s;
        NavModule::GatherGround(world, s);
        const float area = Footprint(s);
        if (!s.indices.empty() && (area > bestArea || (area == bestArea && s.indices.size() > best))) {
            best = s.indices.size();
            bestArea = area;
            soup = s;
            settings = NavModule::FindSettings(world);
            name = world.ActiveScene()->name;
        }
    }
    return best > 0;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main() {
    Log::SetSink([](LogLevel level, std::string_view line) {
        if (level != LogLevel::Info) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });

    TriangleSoup soup;
    NavMeshBuildSettings settings;
    std::string levelName = "generated arena";
    if (!LargestLevel(soup, settings, levelName)) soup = MakeArena();

    NavMesh mesh;
    std::vector<double> builds;
    for (int i = 0; i < 15; ++i) {
        const auto t0 = Stopwatch::now();
        if (const Result<> built = mesh.Build(soup.vertices, soup.indices, settings); !built) {
            std::fprintf(stderr, "%s: %s\n", levelName.c_str(), built.Message().c_str());
            return 1;
        }
        builds.push_back(std::chrono::duration<double, std::milli>(Stopwatch::now() - t0).count());
    }
    const NavMeshStats& st = mesh.Stats();
    std::fprintf(stderr, "navmesh of %s: %d triangles -> %d polygons, %d x %d cells of %.3f m\n", levelName.c_str(),
                 st.triangleCount, st.polygonCount, st.gridWidth, st.gridHeight, st.cellSize);
    bench::Report("navmesh_build_ms", Median(builds), "ms", "< 100");

    // Eight agents walking between random mesh points; a new destination on arrival and, as
    // the opponents' movers do, a fresh one every few frames for some.
    World world;
    NavModule& nav = world.AddModule<NavModule>();
    if (!nav.Mesh().Build(soup.vertices, soup.indices, settings).Ok()) return 1;
    std::uint32_t seed = 12345;
    auto next = [&]() {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    auto randomPoint = [&]() {
        const Vec3 lo = st.boundsMin, hi = st.boundsMax;
        NavMeshHit hit;
        for (;;) {
            const Vec3 p(lo.x + (hi.x - lo.x) * next(), 0, lo.z + (hi.z - lo.z) * next());
            if (nav.Mesh().SamplePosition(p, 3, hit)) return hit.position;
        }
    };
    std::vector<NavMeshAgent*> agents;
    for (int i = 0; i < 8; ++i) {
        GameObject* o = world.CreateObject("Agent" + std::to_string(i));
        o->transform().SetPosition(randomPoint());
        NavMeshAgent* a = o->AddComponent<NavMeshAgent>();
        a->speed = 3.5f;
        agents.push_back(a);
    }
    std::vector<Vec3> targets(4096);
    for (Vec3& t : targets) t = randomPoint();
    size_t target = 0;
    const float dt = 1.0f / 60.0f;
    auto frame = [&](int f) {
        for (size_t i = 0; i < agents.size(); ++i) {
            NavMeshAgent* a = agents[i];
            const bool hunts = i % 2 == 0 && f % 5 == 0;
            if (hunts || (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance + 0.1f))
                a->SetDestination(targets[target++ % targets.size()]);
        }
        nav.AfterRoutines(dt);
    };
    for (int f = 0; f < 120; ++f) frame(f);  // warm up: corridors allocated, paths planned

    const int frames = 6000;
    const std::uint64_t allocsBefore = bench::AllocationCount();
    const auto t0 = Stopwatch::now();
    for (int f = 0; f < frames; ++f) frame(f);
    const double us = std::chrono::duration<double, std::micro>(Stopwatch::now() - t0).count() / frames;
    const std::uint64_t allocs = bench::AllocationCount() - allocsBefore;
    bench::Report("nav_agent_update_us", us, "us", "< 200");
    bench::Report("nav_allocs_per_frame", static_cast<double>(allocs) / frames, "allocations", "0");
    return 0;
}
