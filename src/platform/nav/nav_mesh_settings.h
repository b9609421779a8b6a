#pragma once
// Placed once in a level scene: the agent the scene's navigation mesh is built for. A scene
// without one builds for the defaults below.
#include "platform/core/component.h"
#include "platform/nav/nav_mesh_build_settings.h"

namespace lf {

class NavMeshSettings : public Component {
    LF_COMPONENT(NavMeshSettings, Component)
public:
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float agentClimb = 0.4f;
    float agentMaxSlope = 45.0f;  // degrees

    NavMeshBuildSettings ToBuildSettings() const;
    void Reflect(Reflector& r) override;
};

}  // namespace lf
