#pragma once
// What an agent can walk on, and the voxel resolution the mesh is built at.
#include <string>

namespace lf {

struct NavMeshBuildSettings {
    float agentRadius = 0.5f;     // metres kept clear of walls and edges
    float agentHeight = 2.0f;     // clearance needed under overhangs
    float agentClimb = 0.4f;      // highest step walked up
    float agentMaxSlope = 45.0f;  // steepest walkable slope, degrees
    // Voxel size across and up; 0 chooses them from the agent (cellSize = radius / 3,
    // cellHeight fitting agentClimb in whole cells of at most cellSize / 4).
    float cellSize = 0;
    float cellHeight = 0;
    float minRegionArea = 2.0f;   // square metres; smaller islands are dropped
    float maxEdgeLength = 12.0f;  // metres, longest polygon edge along a border

    // Empty when usable, else what is wrong.
    std::string Validate() const;
    // The voxel size actually used.
    float ResolvedCellSize() const;
    float ResolvedCellHeight() const;
};

}  // namespace lf
