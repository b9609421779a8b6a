#pragma once
// The arena as the autoplayer sees it from above: floor pieces, and scans of the directions
// around a point for the void, a throw's line or a safe step.
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/core/math.h"

namespace lf::bot {

// One floor piece of the arena seen from above: a rectangle turned by `yaw` degrees.
struct FloorPiece {
    Vec2 centre{0, 0};       // x, z
    Vec2 halfExtents{0, 0};  // along the piece's own x and z
    float yaw = 0;           // degrees, clockwise from above
};

// The floor with each piece's turn into its own axes worked out once: a scan tests thousands
// of points against the same pieces in a frame. The same sums as Rotated, so the same answers
// as the free functions below, which use it.
class TurnedFloor {
public:
    explicit TurnedFloor(std::span<const FloorPiece> floor = {}) { Bind(floor); }
    // Looks at another floor (its pieces must outlive this); any index is dropped, its storage kept.
    void Bind(std::span<const FloorPiece> floor);
    // Lays a grid of cells over the floor, once a level: which pieces come near each cell, and
    // how far from the void its points surely lie. The tests and scans then look only at those
    // pieces, and pass over what the cell vouches for, with the same answers. Nothing on a
    // floor of more pieces than the turns worked out once, or of pieces of no sensible size.
    void Index();
    bool Contains(Vec2 point, float margin = 0) const;
    // How far round `point` the floor surely reaches: its depth in the piece it lies deepest in,
    // less a little for rounding, so that every point nearer than that passes Contains. Zero or
    // less promises nothing. The look stops at the first piece that gives `enough`.
    float ClearRadius(Vec2 point, float enough = std::numeric_limits<float>::infinity()) const;
    float DistanceToVoid(Vec2 from, Vec2 dir, float limit) const;
    // The same march, with the floor already known to reach `clear` round `from`: the points it
    // would test that near are passed over, and so are those near any point found deep inside.
    float DistanceToVoid(Vec2 from, Vec2 dir, float limit, float clear) const;
    bool Holds(Vec2 point, float radius) const;
    Vec2 NearestVoidDirection(Vec2 from, float limit = 40) const;
    Vec2 HurlDirection(Vec2 from, Vec2 facing, float radius, float clearance) const;

    // A margin down to this far outside the pieces is answered from the index's cells.
    static constexpr float kIndexReach = 3.5f;

private:
    struct IndexCell {
        float clear = 0;         // every point of the cell lies at least this far from the void
        std::uint32_t near = 0;  // the pieces that come within the reach of the cell, one bit each
    };
    Vec2 Local(size_t piece, Vec2 point) const;
    bool PieceContains(size_t piece, Vec2 point, float margin) const;
    float PieceDepth(size_t piece, Vec2 point) const;
    const IndexCell* CellAt(Vec2 point) const;  // null off the grid

    std::span<const FloorPiece> floor_;
    std::array<Vec2, 32> turns_{};  // cosine, sine
    bool turned_ = false;           // a floor of more pieces turns point by point
    float slack_ = 0;               // what rounding may take off a depth, with room to spare
    // The index: cells of `step_` from `origin_`, none while `width_` is zero.
    std::vector<IndexCell> cells_;
    Vec2 origin_{0, 0};
    float step_ = 1;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> apart_;  // scratch of Index: cells from the nearest not wholly on the floor
};

// Whether (x, z) lies on any piece, `margin` inside its edges.
bool OnFloor(std::span<const FloorPiece> floor, Vec2 point, float margin = 0);
// Whether the floor holds a disc of `radius` round `point`: the point and rings of points out to
// that far lie on it, whichever pieces they lie on. Pieces that meet (a bridge on an island) hold
// it across the joint, where a margin inside each piece alone would not.
bool FloorHolds(std::span<const FloorPiece> floor, Vec2 point, float radius);
// How far one can go from `from` along the unit direction `dir` before leaving the floor (capped at `limit`).
float DistanceToVoid(std::span<const FloorPiece> floor, Vec2 from, Vec2 dir, float limit = 40);
// Direction `i` of `count` spread evenly clockwise from straight ahead (+z), as a unit vector.
Vec2 ScanDirection(int i, int count);
// Of `count` directions spread evenly clockwise from +z, the one `score` rates lowest, the first
// of equals. A direction rated infinite is never chosen: zero when every one is.
template <typename Score>
Vec2 BestDirection(int count, Score&& score) {
    Vec2 best{0, 0};
    float lowest = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i) {
        const Vec2 dir = ScanDirection(i, count);
        if (const float rating = score(dir); rating < lowest) {
            lowest = rating;
            best = dir;
        }
    }
    return best;
}
// The unit direction of the nearest void from `from`, among 32 directions, looking no farther
// than `limit` (straight ahead, +z, when there is none that close).
Vec2 NearestVoidDirection(std::span<const FloorPiece> floor, Vec2 from, float limit = 40);
// The unit direction, among 64, nearest in turn to `facing`, in which a body held `radius` ahead
// would hang at least `clearance` beyond every floor piece (a negative one: at most that far short
// of an edge): where a swing can take a captive out over the void. Zero when no direction does (the void near enough is too narrow at that radius).
Vec2 HurlDirection(std::span<const FloorPiece> floor, Vec2 from, Vec2 facing, float radius, float clearance = 1.0f);
// `v` turned by `degrees` clockwise seen from above (+z toward +x).
Vec2 Rotated(Vec2 v, float degrees);
// Signed turn in degrees from direction `from` to direction `to` (positive: clockwise from above).
float SignedTurn(Vec2 from, Vec2 to);

}  // namespace lf::bot
