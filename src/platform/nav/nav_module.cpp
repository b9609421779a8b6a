/*
 * Keeps one navigation mesh for all the objects of a world and walks the registered agents over
 * it. A scene load gathers ground triangles into a soup that is cleared and refilled, then builds
 * the mesh from it; an unload empties the mesh. Agents are held both in a slot table, which
 * resolves handles, and in a list that keeps join order, so the two must change together. Each
 * frame copies that list, begins every active agent's step, separates overlapping pairs, and only
 * then lets the transforms follow.
 */
#include "platform/nav/nav_module.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/object_path.h"
#include "platform/core/world.h"
#include "platform/nav/nav_mesh_agent.h"
#include "platform/nav/nav_mesh_settings.h"

namespace lf {

NavModule* NavModule::Get() {
    World* w = World::Current();
    return w ? w->GetModule<NavModule>() : nullptr;
}

NavModule::NavModule() {
    agents_.Reserve(64);
    order_.reserve(64);
}

NavModule& NavModule::For(World& world) {
    if (NavModule* m = world.GetModule<NavModule>()) return *m;
    return world.AddModule<NavModule>();
}

NavMeshBuildSettings NavModule::FindSettings(const World& world) {
    const NavMeshSettings* found = nullptr;
    int count = 0;
    for (const auto& o : world.Objects()) {
        if (!o->Alive() || !o->ActiveInHierarchy()) continue;
        if (const NavMeshSettings* s = o->GetComponent<NavMeshSettings>(); s && s->Enabled()) {
            // Later ones are still counted, so the warning can say how many compete.
            if (!found) found = s;
            ++count;
        }
    }
    if (count > 1)
        Log::Warning("NavMeshSettings: " + std::to_string(count) + " in the loaded scenes, using the one on '" +
                     found->gameObject().name + "'");
    return found ? found->ToBuildSettings() : NavMeshBuildSettings{};
}

bool NavModule::Rebuild(World& world) {
    geometry_.Clear();
    GatherGround(world, geometry_);
    if (geometry_.TriangleCount() == 0) {
        // Clearing also changes the mesh version, which tells agents attached to the old mesh to
        // re-attach.
        mesh_.Clear();
        return false;
    }
    const Scene* scene = world.ActiveScene();
    if (const Result<> built = mesh_.Build(geometry_.vertices, geometry_.indices, FindSettings(world)); !built) {
        Log::Error("scene '" + (scene ? scene->name : std::string()) + "': " + built.Message());
        return false;
    }
    const NavMeshStats& st = mesh_.Stats();
    Log::Detail("navmesh: " + std::to_string(st.polygonCount) + " polygons from " + std::to_string(st.triangleCount) +
                " triangles in " + std::to_string(st.buildMs) + " ms");
    return true;
}

void NavModule::OnSceneLoaded(Scene& scene) {
    if (World* w = World::Current()) Rebuild(*w);
}

void NavModule::OnSceneUnloading() { mesh_.Clear(); }

void NavModule::Register(NavMeshAgent& agent) {
    if (agent.module_ == this) return;
    // An agent holds one module and one handle, so it must leave its former module first, or that
    // one would go on stepping it.
    if (agent.module_) agent.module_->Unregister(agent);
    agent.module_ = this;
    agent.handle_ = agents_.Add(Ref<NavMeshAgent>(&agent), ObjectPath(agent.gameObject()));
    order_.push_back(agent.handle_);
}

void NavModule::Unregister(NavMeshAgent& agent) {
    if (agent.module_ != this) return;
    agent.module_ = nullptr;
    Leave(agent.handle_);
    agent.handle_ = {};
}

void NavModule::Leave(NavAgentHandle handle) {
    // A handle the table no longer knows leaves the order untouched.
    if (agents_.Remove(handle)) std::erase(order_, handle);
}

NavMeshAgent* NavModule::Agent(NavAgentHandle handle) const {
    const Ref<NavMeshAgent>* a = agents_.Get(handle, "Agent");
    return a ? a->Get() : nullptr;
}

void NavModule::AfterRoutines(float dt) {
    // Written as a negation so that a NaN frame time is turned away along with zero and negative
    // ones.
    if (!(dt > 0)) return;
    // Agents gone without saying so (their life already over) leave here.
    stepping_.clear();
    for (size_t i = 0; i < order_.size();) {
        // Dereferenced unchecked: every handle in the order must still have its slot in the table.
        const Ref<NavMeshAgent>& agent = *agents_.Find(order_[i]);
        if (!agent) {
            (void)agents_.Remove(order_[i]);
            order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        // Stepping from a copy keeps the passes below valid if agents join or leave meanwhile; a
        // newcomer waits for the next frame.
        stepping_.push_back(agent);
        ++i;
    }
    for (const Ref<NavMeshAgent>& a : stepping_)
        if (NavMeshAgent* agent = a.Get(); agent && agent->IsActiveAndEnabled()) agent->BeginStep(*this, dt);
    KeepAgentsApart();
    for (const Ref<NavMeshAgent>& a : stepping_)
        if (NavMeshAgent* agent = a.Get(); agent && agent->IsActiveAndEnabled()) agent->EndStep(dt);
}

// Two agents closer than their radii (and overlapping in height) are pushed apart along the
// line between them. A resting agent holds its ground and the walking one yields; two walking
// agents share the push. Pairs are taken in the order the agents joined, so runs repeat exactly.
void NavModule::KeepAgentsApart() {
    const size_t n = stepping_.size();
    for (size_t i = 0; i < n; ++i) {
        NavMeshAgent* a = stepping_[i].Get();
        if (!a || !a->IsActiveAndEnabled() || !a->isOnNavMesh()) continue;
        for (size_t j = i + 1; j < n; ++j) {
            NavMeshAgent* b = stepping_[j].Get();
            if (!b || !b->IsActiveAndEnabled() || !b->isOnNavMesh()) continue;
            // Read afresh for each pair, since an earlier pair may have nudged either agent.
            const Vec3 pa = a->motion_.Position(), pb = b->motion_.Position();
            if (std::fabs(pa.y - pb.y) >= std::max(a->height, b->height)) continue;
            Vec3 apart(pb.x - pa.x, 0, pb.z - pa.z);
            const float distance = glm::length(apart);
            // Radii of 0.5 each at 0.8 apart overlap by 0.2; a negative radius counts as zero.
            const float overlap = std::max(0.0f, a->radius) + std::max(0.0f, b->radius) - distance;
            if (overlap <= 1e-4f) continue;
            const bool aRests = a->Resting(), bRests = b->Resting();
            if (aRests && bRests) continue;
            // Standing on the same spot: part along a fixed direction, so runs repeat.
            apart = distance > 1e-6f ? apart / distance : Vec3(1, 0, 0);
            // With an overlap of 0.2, two walkers are nudged 0.1 each; if only a rests, b takes
            // the whole 0.2.
            const float aShare = aRests ? 0.0f : (bRests ? 1.0f : 0.5f);
            a->motion_.Nudge(-apart * (overlap * aShare));
            b->motion_.Nudge(apart * (overlap * (1.0f - aShare)));
        }
    }
}

}  // namespace lf
