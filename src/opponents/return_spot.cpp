#include "opponents/return_spot.h"

#include "platform/nav/nav_module.h"

namespace lf {

namespace {

// How far the mesh is looked for around the spawn point: a spawn placed a little off the
// mesh (on its eroded rim) still counts.
constexpr float kSpawnSearchRadius = 3.0f;

float GroundDistance(const Vec3& a, const Vec3& b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }

}  // namespace

Vec3 ChooseReturnSpot(const ReturnSpotQuery& query) {
    const NavModule* nav = NavModule::Get();
    if (!nav || nav->Mesh().Empty()) return query.spawn;
    const NavMesh& mesh = nav->Mesh();
    Vec3 candidates[2];
    int found = 0;
    NavMeshHit hit;
    if (mesh.SamplePosition(query.spawn, kSpawnSearchRadius, hit)) candidates[found++] = hit.position;
    // The fall's point at the spawn's height: the floor's edge nearest where it went over.
    const Vec3 fall(query.fellAt.x, query.spawn.y, query.fellAt.z);
    if (mesh.SamplePosition(fall, kReturnSearchRadius, hit)) candidates[found++] = hit.position;
    if (found == 0) return query.spawn;
    if (!query.player) return candidates[0];
    const Vec3& player = *query.player;
    for (int i = 0; i < found; ++i)
        if (GroundDistance(candidates[i], player) >= query.clearance) return candidates[i];
    const bool secondFarther =
        found == 2 && GroundDistance(candidates[1], player) > GroundDistance(candidates[0], player);
    return candidates[secondFarther ? 1 : 0];
}

}  // namespace lf
