/*
 * Builds a single-tile Detour navigation mesh from triangles with Recast and answers position,
 * path and ray queries on it. A build runs through fixed phases, from input check and grid through
 * voxels, regions and polygons to the Detour tile; each leaves its results in NavBuildState for
 * the next, and the first failure ends the build with the mesh empty. Build clears the old mesh
 * and raises the version before anything else, so whoever holds polygon refs can tell that they
 * are out of date. Queries begin by snapping a point to the nearest polygon with FindNearest, and
 * paths and rays go on from there.
 */
#include "platform/nav/nav_mesh.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cfloat>
#include <vector>

#include "platform/nav/detour_mesh.h"
#include "platform/nav/triangle_winding.h"

namespace lf {

using nav::Ptr;
using nav::ToVec3;

namespace {

// BuildPolygons sets this on walkable polygons and the query filter in CreateDetour demands it, so
// a polygon without it is invisible to queries.
constexpr unsigned short kWalkableFlag = 1;
// Search nodes one query may use. A path search that runs out of them ends with the best partial
// path it has.
constexpr int kQueryNodes = 2048;
// Detour accepts no more than six vertices per polygon, so this cannot be raised without changing
// Detour itself.
constexpr int kMaxVertsPerPoly = 6;
// The voxel grid's limits: cells across (memory grows with the square) and up (Recast's span
// heights have 13 bits).
constexpr float kMaxGridSide = 1024;
// Thirteen bits reach 8191, so this leaves some margin below the limit.
constexpr float kMaxGridRise = 8000;

// Keeps Recast's last error so a failed build can say what went wrong.
class BuildContext : public rcContext {
public:
    // Turns logging on; without it Recast would not call doLog and lastError would stay empty.
    BuildContext() : rcContext(true) {}
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(len));
    }
};

// Recast's intermediate results, freed whatever way the build ends.
struct RecastScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Recast's free functions accept null, so a build that stops halfway releases just what it had
    // allocated.
    ~RecastScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

Result<> BuildFailure(std::string what) { return Failure("", "", "navmesh build", std::move(what)); }

void DestroyDetour(nav::DetourMesh& d) {
    // The query refers to the mesh, so it goes first. Nulling both pointers makes a second call
    // harmless and makes Empty report true.
    dtFreeNavMeshQuery(d.query);
    dtFreeNavMesh(d.mesh);
    d.query = nullptr;
    d.mesh = nullptr;
}

// Nearest point by straight-line distance over the polygons a box query touches.
class NearestPointQuery : public dtPolyQuery {
public:
    // Only the pointer to the centre is kept, so the point must outlive the query.
    NearestPointQuery(const dtNavMeshQuery& q, const float* centre) : query_(q), centre_(centre) {}
    // Detour may deliver the polygons in several batches, so the best result so far is kept in
    // members between calls.
    void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float closest[3];
            bool over = false;
            if (dtStatusFailed(query_.closestPointOnPoly(refs[i], centre_, closest, &over))) continue;
            const float d = dtVdistSqr(closest, centre_);
            // Squared distances order the same way as distances and save the root. On a tie the
            // polygon seen first stays.
            if (d < bestDistSqr) {
                bestDistSqr = d;
                bestRef = refs[i];
                dtVcopy(bestPoint, closest);
            }
        }
    }
    dtPolyRef bestRef = 0;
    float bestPoint[3] = {0, 0, 0};
    float bestDistSqr = FLT_MAX;

private:
    const dtNavMeshQuery& query_;
    const float* centre_;
};

bool Finite(float v) { return std::isfinite(v); }

// Rasterising sees surfaces, not solids, so a floor lying inside closed geometry (the underside
// of a thick slab once turned over, the ground under a tall block standing on it) reads as open
// floor. A point is inside closed geometry when a line straight up from it crosses the surface
// an odd number of times; walkable spans with something above them are tested that way and
// dropped when inside. Returns how many were dropped.
int DropSpansInsideSolids(rcHeightfield& hf, const float* verts, const int* tris, int nt) {
    // A triangle's bounding rectangle seen from above, for quick rejection, and its three vertex
    // indices.
    struct Flat {
        float minX, maxX, minZ, maxZ;
        int a, b, c;
    };
    std::vector<Flat> flats;
    flats.reserve(static_cast<size_t>(nt));
    for (int t = 0; t < nt; ++t) {
        const float* a = &verts[tris[t * 3] * 3];
        const float* b = &verts[tris[t * 3 + 1] * 3];
        const float* c = &verts[tris[t * 3 + 2] * 3];
        // Twice the signed area of the triangle seen from above. Corners (0,0), (2,0) and (0,2)
        // give 2 * 2 - 0 = 4.
        const float area2 = (b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0]);
        if (std::fabs(area2) < 1e-9f) continue;  // seen edge-on from above: never crossed
        flats.push_back({std::min({a[0], b[0], c[0]}), std::max({a[0], b[0], c[0]}), std::min({a[2], b[2], c[2]}),
                         std::max({a[2], b[2], c[2]}), tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]});
    }
    auto crossingsAbove = [&](float px, float py, float pz) {
        int n = 0;
        for (const Flat& f : flats) {
            if (px < f.minX || px > f.maxX || pz < f.minZ || pz > f.maxZ) continue;
            const float* a = &verts[f.a * 3];
            const float* b = &verts[f.b * 3];
            const float* c = &verts[f.c * 3];
            // The same value as area2 above, so it cannot be near zero here.
            const float d = (b[0] - a[0]) * (c[2] - a[2]) - (b[2] - a[2]) * (c[0] - a[0]);
            // Weights of the three corners at the point; dividing by the signed area makes them
            // independent of winding. In the triangle (0,0), (2,0), (0,2) the point (0.5,0.5)
            // gives u = 0.5, v = 0.25 and w = 0.25. A negative weight means the point is outside.
            const float u = ((b[0] - px) * (c[2] - pz) - (b[2] - pz) * (c[0] - px)) / d;
            const float v = ((c[0] - px) * (a[2] - pz) - (c[2] - pz) * (a[0] - px)) / d;
            const float w = 1.0f - u - v;
            if (u < 0 || v < 0 || w < 0) continue;
            // The weighted corner heights give the surface's height straight above or below the
            // point; only a surface above it counts as a crossing.
            if (u * a[1] + v * b[1] + w * c[1] > py) ++n;
        }
        return n;
    };
    int dropped = 0;
    // Off the cell centre by odd fractions, so the line misses the edges shared by triangles.
    const float offX = 0.5f + 0.0137f, offZ = 0.5f + 0.0291f;
    // The field's width and height are cell counts along x and z. Each column lists its spans from
    // the bottom up.
    for (int z = 0; z < hf.height; ++z)
        for (int x = 0; x < hf.width; ++x)
            for (rcSpan* s = hf.spans[x + z * hf.width]; s; s = s->next) {
                // The top span of a column has nothing over it, so it cannot be enclosed and the
                // costly test is skipped.
                if (s->area == RC_NULL_AREA || !s->next) continue;
                const float px = hf.bmin[0] + (static_cast<float>(x) + offX) * hf.cs;
                const float pz = hf.bmin[2] + (static_cast<float>(z) + offZ) * hf.cs;
                // Half a cell above the span's top, so that the floor being tested is not counted
                // as a crossing of its own line.
                const float py = hf.bmin[1] + (static_cast<float>(s->smax) + 0.5f) * hf.ch;
                // Ground under a block crosses only the block's top, one surface, and is dropped.
                // Ground under a raised slab crosses its underside and its top, two surfaces, and
                // stays.
                if (crossingsAbove(px, py, pz) % 2 == 1) {
                    // The span stays in its column and still takes up space there; it only stops
                    // being walkable.
                    s->area = RC_NULL_AREA;
                    ++dropped;
                }
            }
    return dropped;
}

}  // namespace

namespace nav {

bool DetourMesh::FindNearest(const Vec3& centre, const Vec3& halfExtents, dtPolyRef& ref, Vec3& point) const {
    // A failed search leaves the ref at 0 and the point untouched.
    ref = 0;
    if (!query || !math::IsFinite(centre) || !math::IsFinite(halfExtents)) return false;
    NearestPointQuery nearest(*query, Ptr(centre));
    if (dtStatusFailed(query->queryPolygons(Ptr(centre), Ptr(halfExtents), &filter, &nearest))) return false;
    // Detour reports success for a box that touches no polygon, so an empty result needs its own
    // test.
    if (!nearest.bestRef) return false;
    ref = nearest.bestRef;
    point = ToVec3(nearest.bestPoint);
    return true;
}

}  // namespace nav

std::string NavMeshBuildSettings::Validate() const {
    // The comparisons are negated so that NaN fails them, and the second test turns away infinity.
    // The first bad setting found is the one reported.
    if (!(agentRadius >= 0) || !Finite(agentRadius)) return "agentRadius must be 0 or more";
    if (!(agentHeight > 0) || !Finite(agentHeight)) return "agentHeight must be above 0";
    if (!(agentClimb >= 0) || !Finite(agentClimb)) return "agentClimb must be 0 or more";
    if (!(agentMaxSlope >= 0 && agentMaxSlope < 90)) return "agentMaxSlope must be in [0, 90) degrees";
    if (!(cellSize >= 0) || !Finite(cellSize)) return "cellSize must be 0 (automatic) or more";
    if (!(cellHeight >= 0) || !Finite(cellHeight)) return "cellHeight must be 0 (automatic) or more";
    if (!(minRegionArea >= 0) || !Finite(minRegionArea)) return "minRegionArea must be 0 or more";
    if (!(maxEdgeLength >= 0) || !Finite(maxEdgeLength)) return "maxEdgeLength must be 0 or more";
    return {};
}

float NavMeshBuildSettings::ResolvedCellSize() const {
    if (cellSize > 0) return cellSize;
    // A third of the radius keeps walls at the agent's radius to within a few centimetres.
    return std::clamp(agentRadius / 3.0f, 0.05f, 0.5f);
}

float NavMeshBuildSettings::ResolvedCellHeight() const {
    if (cellHeight > 0) return cellHeight;
    const float most = ResolvedCellSize() * 0.25f;
    if (agentClimb <= 0) return most;
    // Fine enough that floors read within a couple of centimetres, and whole cells per climb,
    // so the step height the level designer asked for is kept exactly.
    const float cells = std::ceil(agentClimb / most - 1e-4f);
    // With a radius of 0.5 m the tallest automatic cell is about 0.0417 m; a climb of 0.4 m is 9.6
    // of those, rounded up to 10, which makes cells of 0.04 m. The small amount taken off before
    // rounding keeps a ratio a hair over a whole number from adding a cell.
    return agentClimb / cells;
}

NavMesh::NavMesh() : detour_(std::make_unique<nav::DetourMesh>()) {}

NavMesh::~NavMesh() { DestroyDetour(*detour_); }

void NavMesh::Clear() {
    DestroyDetour(*detour_);
    stats_ = {};
    // Raised even if the mesh was empty already. Agents compare this number to learn that they
    // must attach again.
    ++version_;
}

// The query is the last thing CreateDetour makes, and a failure there destroys it, so its presence
// means that the whole mesh is ready.
bool NavMesh::Empty() const { return detour_->query == nullptr; }

Vec3 NavMesh::QueryExtents() const {
    // Half sizes of the search box. A radius of 0.5 m searches 2 m to each side, a radius of 1.5 m
    // searches 3 m.
    const float across = std::max(2.0f, 2.0f * settings_.agentRadius);
    return {across, std::max(settings_.agentHeight, 1.0f), across};
}

namespace {

// What the phases of a build hand on to each other.
struct NavBuildState {
    // Settings and vertices are referred to, not copied, so the caller's data must last as long as
    // the build.
    NavBuildState(const NavMeshBuildSettings& s, std::span<const Vec3> v) : settings(s), vertices(v) {}
    const NavMeshBuildSettings& settings;
    std::span<const Vec3> vertices;
    std::vector<int> tris;  // wound to face up
    const float* verts = nullptr;
    int nv = 0, nt = 0;
    int flipped = 0;
    rcConfig cfg{};
    BuildContext ctx;
    RecastScratch s;
    dtNavMeshCreateParams params{};

    Result<> RecastFailed(const char* step) const {
        // Names the step that failed and adds Recast's last error when it logged one.
        return BuildFailure(std::string(step) + (ctx.lastError.empty() ? "" : ": " + ctx.lastError));
    }
};

// Settings, indices and vertices the build can use; the triangles wound to face up.
Result<> CheckInput(NavBuildState& b, std::span<const int> indices) {
    if (std::string bad = b.settings.Validate(); !bad.empty()) return BuildFailure(bad);
    if (indices.size() % 3 != 0)
        return BuildFailure("index count " + std::to_string(indices.size()) + " is not a multiple of 3");
    if (indices.empty()) return BuildFailure("no triangles given");
    // A single NaN or infinity would spoil the bounds, and with them the whole grid.
    for (size_t i = 0; i < b.vertices.size(); ++i)
        if (!math::IsFinite(b.vertices[i])) return BuildFailure("vertex " + std::to_string(i) + " is not finite");
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || static_cast<size_t>(indices[i]) >= b.vertices.size())
            return BuildFailure("index " + std::to_string(i) + " (" + std::to_string(indices[i]) +
                                ") is outside the " + std::to_string(b.vertices.size()) + " vertices");
    b.tris.assign(indices.begin(), indices.end());
    // Recast marks a triangle walkable only if its normal points up, so a floor wound the other
    // way would be lost without this.
    b.flipped = nav::OrientTrianglesUp(b.vertices, b.tris);
    b.nv = static_cast<int>(b.vertices.size());
    b.nt = static_cast<int>(b.tris.size() / 3);
    // Recast reads the vertices as a flat run of floats, which relies on Vec3 being three packed
    // floats. There is at least one vertex here, since the index list is not empty and each index
    // was checked against the vertex count.
    b.verts = &b.vertices[0].x;
    return {};
}

// The voxel grid over the geometry and the agent's sizes in cells.
Result<> ConfigureGrid(NavBuildState& b) {
    const NavMeshBuildSettings& settings = b.settings;
    rcConfig& cfg = b.cfg;
    rcCalcBounds(b.verts, b.nv, cfg.bmin, cfg.bmax);
    cfg.bmax[1] += settings.agentHeight;  // room above the highest floor
    cfg.cs = settings.ResolvedCellSize();
    cfg.ch = settings.ResolvedCellHeight();
    // Automatic cells grow for geometry too wide or too tall for the grid, rather than failing.
    const float across = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    const float tall = cfg.bmax[1] - cfg.bmin[1];
    // Geometry 400 m across with cells of 0.167 m would need about 2400 cells a side, so the cells
    // grow to 400 / 1024, about 0.39 m. A size set by hand is left as it is and may fail the test
    // below.
    if (settings.cellSize <= 0 && across / cfg.cs > kMaxGridSide) cfg.cs = across / kMaxGridSide;
    if (settings.cellHeight <= 0 && tall / cfg.ch > kMaxGridRise) cfg.ch = tall / kMaxGridRise;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // Geometry with no extent along an axis rounds to zero cells, so at least one is kept.
    cfg.width = std::max(cfg.width, 1);
    cfg.height = std::max(cfg.height, 1);
    // The extra cell allows for rounding once the cells have been stretched to meet the limit
    // exactly.
    if (cfg.width > kMaxGridSide + 1 || cfg.height > kMaxGridSide + 1 || tall / cfg.ch > kMaxGridRise + 1)
        return BuildFailure("geometry of " + std::to_string(across) + " x " + std::to_string(tall) +
                            " m is too large for cells of " + std::to_string(cfg.cs) + " x " + std::to_string(cfg.ch) +
                            " m");
    cfg.walkableSlopeAngle = settings.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the grid does not allow more than the
    // settings do. A height of 2 m at 0.04 m is 50 cells; the small tolerance stops float error
    // from making it 51, or a climb of 10 cells 9. Recast needs a height of at least 3 cells.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(settings.agentHeight / cfg.ch - 1e-4f)));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.agentClimb / cfg.ch + 1e-4f));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cfg.cs - 1e-4f));
    // In cells; at 0 Recast leaves long edges unsplit.
    cfg.maxEdgeLen = static_cast<int>(settings.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Square metres turned into cells: 2 m² at a cell size of 0.1 m is 200 cells.
    cfg.minRegionArea = static_cast<int>(settings.minRegionArea / (cfg.cs * cfg.cs));
    // Regions under 400 cells are joined to a neighbour where possible. This is a count of cells,
    // so the area it covers grows with the cell size.
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    // Unlike the counts above, the two detail values are in metres: a height sample every six
    // cells, and an error of up to one cell's height.
    cfg.detailSampleDist = cfg.cs * 6.0f;
    cfg.detailSampleMaxError = cfg.ch;
    return {};
}

// The triangles as voxel spans; what an agent can stand on is marked walkable.
Result<> Voxelise(NavBuildState& b) {
    const rcConfig& cfg = b.cfg;
    RecastScratch& s = b.s;
    s.solid = rcAllocHeightfield();
    if (!s.solid || !rcCreateHeightfield(&b.ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return b.RecastFailed("heightfield");
    // Everything starts as not walkable; the marking below only raises triangles within the slope
    // limit.
    std::vector<unsigned char> areas(static_cast<size_t>(b.nt), RC_NULL_AREA);
    rcMarkWalkableTriangles(&b.ctx, cfg.walkableSlopeAngle, b.verts, b.nv, b.tris.data(), b.nt, areas.data());
    if (!rcRasterizeTriangles(&b.ctx, b.verts, b.nv, b.tris.data(), areas.data(), b.nt, *s.solid, cfg.walkableClimb))
        return b.RecastFailed("rasterise");
    // Steps within climb stay walkable; ledges and low ceilings are not.
    rcFilterLowHangingWalkableObstacles(&b.ctx, cfg.walkableClimb, *s.solid);
    // The filter above can make spans walkable again while this one and the next only take away,
    // so it has to come before them.
    rcFilterLedgeSpans(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid);
    rcFilterWalkableLowHeightSpans(&b.ctx, cfg.walkableHeight, *s.solid);
    // Comes after the filters, because the first of them could make a dropped span walkable again,
    // and before BuildRegions, which copies the walkable areas into the compact heightfield.
    DropSpansInsideSolids(*s.solid, b.verts, b.tris.data(), b.nt);
    return {};
}

// The walkable spans, kept the agent's radius from edges, grouped into regions.
Result<> BuildRegions(NavBuildState& b) {
    const rcConfig& cfg = b.cfg;
    RecastScratch& s = b.s;
    s.chf = rcAllocCompactHeightfield();
    if (!s.chf || !rcBuildCompactHeightfield(&b.ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid, *s.chf))
        return b.RecastFailed("compact heightfield");
    // Eroding keeps the agent's centre a radius away from walls and ledges, so later queries can
    // treat the agent as a point.
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&b.ctx, cfg.walkableRadius, *s.chf))
        return b.RecastFailed("erode");
    // The regions grow from this distance field, so it must be built before them.
    if (!rcBuildDistanceField(&b.ctx, *s.chf)) return b.RecastFailed("distance field");
    // The border size is 0 because the whole mesh is one tile with no neighbours to join.
    if (!rcBuildRegions(&b.ctx, *s.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return b.RecastFailed("regions");
    return {};
}

// The regions' outlines as polygons, with the detail mesh that gives their heights.
Result<> BuildPolygons(NavBuildState& b) {
    const rcConfig& cfg = b.cfg;
    RecastScratch& s = b.s;
    s.cset = rcAllocContourSet();
    if (!s.cset || !rcBuildContours(&b.ctx, *s.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *s.cset))
        return b.RecastFailed("contours");
    s.pmesh = rcAllocPolyMesh();
    if (!s.pmesh || !rcBuildPolyMesh(&b.ctx, *s.cset, cfg.maxVertsPerPoly, *s.pmesh)) return b.RecastFailed("polygons");
    s.dmesh = rcAllocPolyMeshDetail();
    if (!s.dmesh ||
        !rcBuildPolyMeshDetail(&b.ctx, *s.pmesh, *s.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *s.dmesh))
        return b.RecastFailed("detail mesh");
    // Recast counts an empty result as success, so it is caught here, where the message can say
    // what happened.
    if (s.pmesh->npolys == 0) return BuildFailure("nothing walkable (" + std::to_string(b.nt) + " triangles)");
    // Polygons store 16-bit vertex indices, and 0xffff is reserved to mean no vertex.
    if (s.pmesh->nverts >= 0xffff)
        return BuildFailure(std::to_string(s.pmesh->nverts) + " vertices, more than one tile holds");
    // Recast leaves the flags for the caller to set, and with all of them 0 the query filter would
    // reject every polygon.
    for (int i = 0; i < s.pmesh->npolys; ++i)
        s.pmesh->flags[i] = s.pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;
    return {};
}

// The polygons as one Detour tile, and a query over it.
Result<> CreateDetour(NavBuildState& b, nav::DetourMesh& d) {
    const NavMeshBuildSettings& settings = b.settings;
    const rcConfig& cfg = b.cfg;
    RecastScratch& s = b.s;
    dtNavMeshCreateParams& params = b.params;
    // These pointers borrow Recast's arrays. dtCreateNavMeshData copies them into its own block,
    // so the scratch data can be freed when the build ends.
    params.verts = s.pmesh->verts;
    params.vertCount = s.pmesh->nverts;
    params.polys = s.pmesh->polys;
    params.polyAreas = s.pmesh->areas;
    params.polyFlags = s.pmesh->flags;
    params.polyCount = s.pmesh->npolys;
    params.nvp = s.pmesh->nvp;
    params.detailMeshes = s.dmesh->meshes;
    params.detailVerts = s.dmesh->verts;
    params.detailVertsCount = s.dmesh->nverts;
    params.detailTris = s.dmesh->tris;
    params.detailTriCount = s.dmesh->ntris;
    // The agent's sizes go to Detour in metres, not in the cell counts that Recast was given.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentClimb;
    rcVcopy(params.bmin, s.pmesh->bmin);
    rcVcopy(params.bmax, s.pmesh->bmax);
    // Rasterising rounds every surface up to the next whole cell, so the mesh reads up to one
    // cell high; lowered by half a cell it is within half a cell either way.
    const float halfCell = cfg.ch * 0.5f;
    // Polygon vertices are stored as cell counts from bmin, so lowering the bounds lowers them
    // all. Detail vertices are in world units and have to be moved one by one. Cells 0.04 m high
    // give a shift of 0.02 m.
    params.bmin[1] -= halfCell;
    params.bmax[1] -= halfCell;
    for (int i = 0; i < s.dmesh->nverts; ++i) s.dmesh->verts[i * 3 + 1] -= halfCell;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree lets box queries, and so FindNearest, skip most polygons of a large tile.
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return BuildFailure("Detour tile data");
    d.mesh = dtAllocNavMesh();
    // Once init succeeds the mesh owns the tile data and frees it along with itself.
    if (!d.mesh || dtStatusFailed(d.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        if (d.mesh) dtFreeNavMesh(d.mesh); else dtFree(data);
        d.mesh = nullptr;
        return BuildFailure("Detour mesh init");
    }
    d.query = dtAllocNavMeshQuery();
    if (!d.query || dtStatusFailed(d.query->init(d.mesh, kQueryNodes))) {
        // The mesh was ready but is of no use without its query; destroying both leaves the
        // NavMesh empty.
        DestroyDetour(d);
        return BuildFailure("Detour query init");
    }
    // Must match the flag that BuildPolygons set.
    d.filter.setIncludeFlags(kWalkableFlag);
    d.filter.setExcludeFlags(0);
    d.walkableClimb = settings.agentClimb;
    return {};
}

// What the build made, for tools, tests and the log.
NavMeshStats StatsOf(const NavBuildState& b) {
    const rcConfig& cfg = b.cfg;
    const rcPolyMesh& pmesh = *b.s.pmesh;
    NavMeshStats stats;
    stats.polygonCount = pmesh.npolys;
    stats.vertexCount = pmesh.nverts;
    stats.triangleCount = b.nt;
    stats.flippedTriangles = b.flipped;
    stats.gridWidth = cfg.width;
    stats.gridHeight = cfg.height;
    stats.cellSize = cfg.cs;
    stats.cellHeight = cfg.ch;
    // Bounds of the walkable polygons themselves (the mesh's own bounds are the input's).
    Vec3 lo(FLT_MAX), hi(-FLT_MAX);
    // Vertices are cell counts from the lowered bounds, so this has to run after CreateDetour has
    // filled in params. A count of 10 at a cell size of 0.2 m lies 2 m from the minimum.
    // BuildPolygons refuses an empty mesh, so the limits do get set.
    for (int i = 0; i < pmesh.nverts; ++i) {
        const unsigned short* v = &pmesh.verts[i * 3];
        const Vec3 p(b.params.bmin[0] + v[0] * cfg.cs, b.params.bmin[1] + v[1] * cfg.ch,
                     b.params.bmin[2] + v[2] * cfg.cs);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    stats.boundsMin = lo;
    stats.boundsMax = hi;
    return stats;
}

}  // namespace

Result<> NavMesh::Build(std::span<const Vec3> vertices, std::span<const int> indices,
                        const NavMeshBuildSettings& settings) {
    const auto started = std::chrono::steady_clock::now();
    // The old mesh goes first, so a failed build leaves none behind instead of one that no longer
    // matches the geometry.
    Clear();
    settings_ = settings;
    // Owns Recast's intermediate results and frees them on whichever return is taken.
    NavBuildState b(settings, vertices);
    if (auto r = CheckInput(b, indices); !r) return r;
    if (auto r = ConfigureGrid(b); !r) return r;
    if (auto r = Voxelise(b); !r) return r;
    if (auto r = BuildRegions(b); !r) return r;
    if (auto r = BuildPolygons(b); !r) return r;
    if (auto r = CreateDetour(b, *detour_); !r) return r;
    // Reached only on success; after a failure the stats stay as Clear left them.
    stats_ = StatsOf(b);
    stats_.buildMs = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started).count();
    return {};
}

bool NavMesh::SamplePosition(const Vec3& point, float maxDistance, NavMeshHit& hit) const {
    hit = {};
    if (Empty() || !(maxDistance >= 0) || !std::isfinite(maxDistance) || !math::IsFinite(point)) return false;
    dtPolyRef ref = 0;
    Vec3 nearest;
    // The search covers a box whose corners lie farther away than maxDistance, hence the distance
    // test below. With a limit of 1 m, a point 0.9 m off along each axis is in the box but about
    // 1.56 m away.
    if (!detour_->FindNearest(point, Vec3(maxDistance), ref, nearest)) return false;
    const float distance = glm::length(nearest - point);
    if (distance > maxDistance) return false;
    hit.position = nearest;
    hit.distance = distance;
    // Straight up whatever the slope of the polygon.
    hit.normal = math::Up;
    hit.hit = true;
    return true;
}

bool NavMesh::NearestPoint(const Vec3& point, Vec3& out) const {
    dtPolyRef ref = 0;
    // On failure the output point keeps its old value.
    return !Empty() && detour_->FindNearest(point, QueryExtents(), ref, out);
}

bool NavMesh::CalculatePath(const Vec3& from, const Vec3& to, NavMeshPath& path) const {
    // Cleared first, so each early return leaves no corners and an invalid status.
    path.corners.clear();
    path.status = NavMeshPathStatus::PathInvalid;
    if (Empty()) return false;
    const nav::DetourMesh& d = *detour_;
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start, end;
    if (!d.FindNearest(from, QueryExtents(), startRef, start) || !d.FindNearest(to, QueryExtents(), endRef, end))
        return false;

    constexpr int kMaxPolys = 512;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    // The search writes to the query's own node pool although this method is const, so two threads
    // must not search the same mesh at once.
    const dtStatus status = d.query->findPath(startRef, endRef, Ptr(start), Ptr(end), &d.filter, polys, &npolys, kMaxPolys);
    if (dtStatusFailed(status) || npolys == 0) return false;
    bool partial = polys[npolys - 1] != endRef;
    // The target lies beyond the last polygon reached, so the end is pulled back to the nearest
    // point on that polygon.
    if (partial) d.query->closestPointOnPoly(polys[npolys - 1], Ptr(end), Ptr(end), nullptr);

    constexpr int kMaxCorners = 256;
    float corners[kMaxCorners * 3];
    int ncorners = 0;
    // Pulls the path tight through the polygons, leaving points only where it turns, plus both
    // ends: an unobstructed walk gives two corners.
    if (dtStatusFailed(d.query->findStraightPath(Ptr(start), Ptr(end), polys, npolys, corners, nullptr, nullptr,
                                                 &ncorners, kMaxCorners)))
        return false;
    path.corners.reserve(static_cast<size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i) path.corners.push_back(ToVec3(&corners[i * 3]));
    path.status = partial ? NavMeshPathStatus::PathPartial : NavMeshPathStatus::PathComplete;
    return true;
}

bool NavMesh::Raycast(const Vec3& from, const Vec3& to, NavMeshHit& hit) const {
    hit = {};
    // Only the target is checked here; FindNearest checks the start.
    if (Empty() || !math::IsFinite(to)) return false;
    const nav::DetourMesh& d = *detour_;
    dtPolyRef startRef = 0;
    Vec3 start;
    if (!d.FindNearest(from, QueryExtents(), startRef, start)) return false;

    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int npolys = 0;
    float t = 0;
    Vec3 normal(0);
    if (dtStatusFailed(d.query->raycast(startRef, Ptr(start), Ptr(to), &d.filter, &t, Ptr(normal), polys, &npolys,
                                        kMaxPolys)))
        return false;
    // Detour sets t to a huge value when the ray meets no edge. On a ray from x = 0 to x = 10, a t
    // of 0.3 puts the hit at x = 3.
    const bool blocked = t <= 1.0f;
    Vec3 end = blocked ? start + (to - start) * t : to;
    // The ray runs in the plane; stand the end point on the polygon it reached.
    if (npolys > 0) {
        float h = end.y;
        // If the polygon gives no height at that spot, the height along the straight line is kept.
        if (dtStatusSucceed(d.query->getPolyHeight(polys[npolys - 1], Ptr(end), &h))) end.y = h;
    }
    hit.position = end;
    hit.normal = blocked ? normal : Vec3(0);
    // Measured from the snapped start, which may differ from the point the caller gave.
    hit.distance = glm::length(end - start);
    hit.hit = blocked;
    // True means that an edge stopped the ray. False covers a clear way as well as a failed query,
    // which leaves the hit at its defaults.
    return blocked;
}

}  // namespace lf
