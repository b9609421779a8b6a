#include "app/bot_route.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lf::bot {

namespace {
// Neighbours of a cell: the four sides first, then the four corners.
constexpr int kNeighbourX[8] = {1, -1, 0, 0, 1, 1, -1, -1};
constexpr int kNeighbourZ[8] = {0, 0, 1, -1, 1, -1, 1, -1};
// How far the goal may move before the distances are spread again.
constexpr float kRespread = 0.8f;
// How many steps of the walk ahead are looked along for the farthest one in plain sight.
constexpr int kLookAhead = 30;
// How far from the rim a walkable cell is looked for when the bot stands off the walkable floor.
constexpr int kStartSearch = 5;

bool SamePiece(const FloorPiece& a, const FloorPiece& b) {
    return a.centre == b.centre && a.halfExtents == b.halfExtents && a.yaw == b.yaw;
}

}  // namespace

void FloorRoute::See(std::span<const FloorPiece> floor) {
    if (width_ > 0 && std::equal(floor.begin(), floor.end(), seen_.begin(), seen_.end(), SamePiece)) return;
    seen_.assign(floor.begin(), floor.end());
    turned_.Bind(seen_);
    turned_.Index();
    spreadNear_ = -1;
    spreadHead_ = 0;
    frontier_.clear();
    if (floor.empty()) {
        width_ = height_ = 0;
        return;
    }
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const FloorPiece& p : floor) {
        // The turned rectangle's corners bound it.
        for (const Vec2 corner : {Vec2(1, 1), Vec2(1, -1), Vec2(-1, 1), Vec2(-1, -1)}) {
            const Vec2 world = p.centre + Rotated(corner * p.halfExtents, p.yaw);
            lo = glm::min(lo, world);
            hi = glm::max(hi, world);
        }
    }
    if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(hi.x) || !std::isfinite(hi.y)) {
        width_ = height_ = 0;  // a piece with no size or place that makes sense: no routes
        return;
    }
    // A floor too big for the grid at its step gets coarser cells, never a grid beyond bounds.
    cell_ = std::max(kCell, std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(kMaxSide - 2));
    origin_ = lo - Vec2(cell_);
    width_ = std::min(static_cast<int>(std::ceil((hi.x - lo.x) / cell_)) + 2, kMaxSide);
    height_ = std::min(static_cast<int>(std::ceil((hi.y - lo.y) / cell_)) + 2, kMaxSide);
    const int cells = width_ * height_;
    walkable_.assign(cells, 0);
    for (int i = 0; i < cells; ++i) walkable_[i] = turned_.Holds(CentreOf(i), kMargin) ? 1 : 0;
    // The grid is laid a cell wider than the floor all round: its outer ring, kept shut, lets a
    // spread step to a neighbour without asking whether it is still on the grid.
    for (int x = 0; x < width_; ++x) walkable_[x] = walkable_[(height_ - 1) * width_ + x] = 0;
    for (int z = 0; z < height_; ++z) walkable_[z * width_] = walkable_[z * width_ + width_ - 1] = 0;
    steps_.assign(cells, -1);
    frontier_.clear();
    frontier_.reserve(cells);
}

int FloorRoute::CellOf(Vec2 point) const {
    const Vec2 local = (point - origin_) / cell_;
    // Range-checked as floats first: a far or broken point never reaches the cast (NaN fails too).
    if (!(local.x >= 0 && local.y >= 0 && local.x < static_cast<float>(width_) && local.y < static_cast<float>(height_)))
        return -1;
    const int x = static_cast<int>(local.x), z = static_cast<int>(local.y);  // below width_ and height_
    return z * width_ + x;
}

Vec2 FloorRoute::CentreOf(int cell) const {
    return origin_ + (Vec2(static_cast<float>(cell % width_), static_cast<float>(cell / width_)) + 0.5f) * cell_;
}

bool FloorRoute::Walkable(Vec2 point) const {
    const int cell = CellOf(point);
    return cell >= 0 && walkable_[cell];
}

bool FloorRoute::ClearLine(Vec2 from, Vec2 to) const {
    const float length = glm::distance(from, to);
    if (!(length <= cell_ * static_cast<float>(width_ + height_))) return false;  // leaves the grid, or a broken point
    const int samples = static_cast<int>(std::ceil(length / (cell_ * 0.5f)));
    for (int i = 0; i <= samples; ++i)
        if (!Walkable(samples ? from + (to - from) * (static_cast<float>(i) / samples) : from)) return false;
    return true;
}

bool FloorRoute::FloorLine(Vec2 from, Vec2 to) const {
    constexpr float kStep = 0.1f;
    const float length = glm::distance(from, to);
    for (float d = 0; d < length; d += kStep)
        if (!turned_.Contains(from + (to - from) * (d / length))) return false;
    return turned_.Contains(to);
}

void FloorRoute::Spread(Vec2 goal, float near) {
    spreadGoal_ = goal;
    spreadNear_ = near;
    std::fill(steps_.begin(), steps_.end(), -1);
    frontier_.clear();
    const int reach = static_cast<int>(std::ceil(near / cell_)) + 1;
    const int gx = static_cast<int>(std::floor((goal.x - origin_.x) / cell_));
    const int gz = static_cast<int>(std::floor((goal.y - origin_.y) / cell_));
    for (int z = std::max(0, gz - reach); z <= std::min(height_ - 1, gz + reach); ++z)
        for (int x = std::max(0, gx - reach); x <= std::min(width_ - 1, gx + reach); ++x) {
            const int cell = z * width_ + x;
            if (walkable_[cell] && glm::distance(CentreOf(cell), goal) <= near) {
                steps_[cell] = 0;
                frontier_.push_back(cell);
            }
        }
    spreadHead_ = 0;
}

void FloorRoute::SpreadTo(int target) {
    // Breadth first over the eight neighbours; a corner is cut only with both sides walkable.
    // A cell's distance is final once it is found, and every cell one step nearer the goal has
    // been found by then: the walk down from it needs no more.
    int ahead[8];
    for (int n = 0; n < 8; ++n) ahead[n] = kNeighbourZ[n] * width_ + kNeighbourX[n];
    while (spreadHead_ < frontier_.size() && (target < 0 || steps_[target] < 0)) {
        const int cell = frontier_[spreadHead_++];
        const int step = steps_[cell] + 1;
        for (int n = 0; n < 8; ++n) {
            const int next = cell + ahead[n];
            if (!walkable_[next] || steps_[next] >= 0) continue;
            if (n >= 4 && !(walkable_[cell + kNeighbourX[n]] && walkable_[cell + kNeighbourZ[n] * width_])) continue;
            steps_[next] = step;
            frontier_.push_back(next);
        }
    }
}

int FloorRoute::Start(Vec2 from) {
    if (const int cell = CellOf(from); cell >= 0 && walkable_[cell]) {
        SpreadTo(cell);
        if (steps_[cell] >= 0) return cell;
    }
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    // Farther from the grid than the search reaches, there is no start (and a far point is never
    // cast to a cell number out of range).
    const float lx = std::floor((from.x - origin_.x) / cell_), lz = std::floor((from.y - origin_.y) / cell_);
    const float reach = static_cast<float>(kStartSearch);
    if (!(lx >= -reach && lz >= -reach && lx <= static_cast<float>(width_) + reach && lz <= static_cast<float>(height_) + reach))
        return -1;
    const int fx = static_cast<int>(lx), fz = static_cast<int>(lz);
    for (int z = std::max(0, fz - kStartSearch); z <= std::min(height_ - 1, fz + kStartSearch); ++z)
        for (int x = std::max(0, fx - kStartSearch); x <= std::min(width_ - 1, fx + kStartSearch); ++x) {
            const int cell = z * width_ + x;
            if (!walkable_[cell]) continue;
            SpreadTo(cell);
            if (steps_[cell] < 0) continue;
            // Only one it can step to over the floor: a platform across a gap is no start.
            if (const float d = glm::distance(CentreOf(cell), from); d < bestDistance && FloorLine(from, CentreOf(cell))) {
                bestDistance = d;
                best = cell;
            }
        }
    return best;
}

Vec2 FloorRoute::Toward(Vec2 from, Vec2 goal, float near) {
    if (width_ == 0 || !std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(goal.x) || !std::isfinite(goal.y))
        return {0, 0};
    if (near != spreadNear_ || glm::distance(goal, spreadGoal_) > kRespread) Spread(goal, near);
    const int start = Start(from);
    if (start < 0 || steps_[start] == 0) return {0, 0};
    // Down the distances, toward the goal among equals; the farthest cell in plain sight is where to head.
    const bool onWalkable = Walkable(from);
    const Vec2 eye = onWalkable ? from : CentreOf(start);
    int at = start, waypoint = -1;
    for (int k = 0; k < kLookAhead && steps_[at] > 0; ++k) {
        const int x = at % width_, z = at / width_;
        int next = -1;
        float nextDistance = std::numeric_limits<float>::max();
        for (int n = 0; n < 8; ++n) {
            const int nx = x + kNeighbourX[n], nz = z + kNeighbourZ[n];
            if (nx < 0 || nz < 0 || nx >= width_ || nz >= height_) continue;
            const int cell = nz * width_ + nx;
            if (steps_[cell] != steps_[at] - 1) continue;
            if (n >= 4 && !(walkable_[z * width_ + nx] && walkable_[nz * width_ + x])) continue;
            if (const float d = glm::distance(CentreOf(cell), goal); d < nextDistance) {
                nextDistance = d;
                next = cell;
            }
        }
        if (next < 0) break;
        at = next;
        if (waypoint < 0 || ClearLine(eye, CentreOf(at))) waypoint = at;
    }
    // Off the walkable floor (at the rim) it steps onto it first.
    const bool steppedOn = onWalkable || glm::distance(from, eye) < cell_;
    const Vec2 target = CentreOf(steppedOn && waypoint >= 0 ? waypoint : start);
    const Vec2 offset = target - from;
    const float length = glm::length(offset);
    return length > 1e-4f ? offset / length : Vec2(0, 0);
}

}  // namespace lf::bot
