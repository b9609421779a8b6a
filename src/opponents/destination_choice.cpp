#include "opponents/destination_choice.h"

#include "flow/opponent_manager.h"
#include "platform/core/random.h"
#include "platform/core/transform.h"
#include "platform/nav/nav_module.h"

namespace lf {

Vec3 ChooseDestination(const Vec3& from, int awareness, float radiusMin, float radiusMax, float& randomRadius) {
    const int draw = Random::Range(0, 100);
    Vec3 candidate;
    if (draw > awareness) {
        randomRadius = Random::Range(radiusMin, radiusMax);
        const Vec3 u = Random::InsideUnitSphere();
        candidate = from + Vec3(u.x * randomRadius, 0, u.z * randomRadius);
    } else {
        OpponentManager* roster = OpponentManager::Instance();
        Transform* hip = roster ? roster->GetRandomOpponent() : nullptr;
        // A drawn character that is already gone leaves the mover where it stands.
        const Vec3 at = hip ? hip->Position() : from;
        candidate = Vec3(at.x, 0, at.z);
    }
    // The query's success is not tested: without a mesh point within the radius the candidate
    // is given as it is, and the agent refuses a point off the mesh.
    if (const NavModule* nav = NavModule::Get()) {
        NavMeshHit hit;
        if (nav->Mesh().SamplePosition(candidate, randomRadius, hit)) return hit.position;
    }
    return candidate;
}

}  // namespace lf
