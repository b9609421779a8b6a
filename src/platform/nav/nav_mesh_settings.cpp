/*
 * Holds the agent's size and climbing limits as scene data and copies them into the settings for a
 * mesh build.
 */
#include "platform/nav/nav_mesh_settings.h"

#include "platform/core/field_traits.h"

namespace lf {

LF_REGISTER_COMPONENT(NavMeshSettings)

NavMeshBuildSettings NavMeshSettings::ToBuildSettings() const {
    // Fields not copied keep their defaults; the voxel sizes stay 0 and so follow from the agent.
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentMaxSlope = agentMaxSlope;
    return s;
}

void NavMeshSettings::Reflect(Reflector& r) {
    r.Field("agentRadius", agentRadius, FieldRange::AtLeast(0));
    r.Field("agentHeight", agentHeight, FieldRange::Above(0));
    r.Field("agentClimb", agentClimb, FieldRange::AtLeast(0));
    r.Field("agentMaxSlope", agentMaxSlope, FieldRange::Between(0, 90));
}

}  // namespace lf
