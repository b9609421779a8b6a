#include "platform/nav/nav_mesh_settings.h"

#include "platform/core/field_traits.h"

namespace lf {

LF_REGISTER_COMPONENT(NavMeshSettings)

NavMeshBuildSettings NavMeshSettings::ToBuildSettings() const {
    NavMeshBuildSettings s;
    s.agentRadius = agentRadius;
    s.agentHeight = agentHeight;
    s.agentClimb = agentClimb;
    s.agentMaxSlope = agentMaxSlope;
    return s;
}

void NavMeshSettings::Reflect(Reflector& r) {
    r.Field("agentRadius", agentRadius);
    r.Field("agentHeight", agentHeight);
    r.Field("agentClimb", agentClimb);
    r.Field("agentMaxSlope", agentMaxSlope);
}

}  // namespace lf
