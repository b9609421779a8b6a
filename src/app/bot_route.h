#pragma once
// How the autoplayer finds its way over the arena to something it cannot walk straight to: a
// body lying at the far end of a bridge, a pickup on another island. The floor it sees is laid
// out as a grid of small cells; a cell is walkable when it lies well inside some floor piece.
// The walk is the shortest one over walkable cells, to any cell near enough to the goal, taken
// as straight as the floor allows.
#include <cstdint>
#include <span>
#include <vector>

#include "app/bot_floor.h"

namespace lf::bot {

class FloorRoute {
public:
    static constexpr float kCell = 0.4f;    // the grid's step, in metres (coarser on a vast floor)
    static constexpr int kMaxSide = 400;    // the most cells along either side of the grid
    static constexpr float kMargin = 0.7f;  // a walkable cell lies this far inside the floor

    FloorRoute() = default;
    // Moved, not copied: the floor's turns look at the pieces this one keeps.
    FloorRoute(const FloorRoute&) = delete;
    FloorRoute& operator=(const FloorRoute&) = delete;
    FloorRoute(FloorRoute&&) noexcept = default;
    FloorRoute& operator=(FloorRoute&&) noexcept = default;

    // Lays the grid over `floor`; the same floor again costs only its comparison. Storage is
    // kept from one floor to the next.
    void See(std::span<const FloorPiece> floor);
    // The floor last seen, with its pieces' turns worked out.
    const TurnedFloor& Floor() const { return turned_; }
    bool Walkable(Vec2 point) const;
    // Whether the straight walk from `from` to `to` stays on walkable cells all the way.
    bool ClearLine(Vec2 from, Vec2 to) const;
    // The unit direction in which to set off from `from` on the shortest walk to a walkable cell
    // within `near` of `goal`; zero when no such cell can be walked to (or it is already there).
    Vec2 Toward(Vec2 from, Vec2 goal, float near);

private:
    int CellOf(Vec2 point) const;  // -1 off the grid
    Vec2 CentreOf(int cell) const;
    // Walking distances, in steps, from every cell to the goal's cells (-1: no way there, or
    // not found yet). Laid out breadth first from the goal, only as far as asked for.
    void Spread(Vec2 goal, float near);
    // Goes on spreading until `cell` has its distance, or every cell that has one has it.
    void SpreadTo(int cell);
    // The walkable, reachable cell nearest `from` when `from` itself is not one (at the rim),
    // with floor all the way to it.
    int Start(Vec2 from);
    bool FloorLine(Vec2 from, Vec2 to) const;

    std::vector<FloorPiece> seen_;
    TurnedFloor turned_;
    Vec2 origin_{0, 0};  // the corner of cell 0
    float cell_ = kCell;
    int width_ = 0, height_ = 0;
    std::vector<std::uint8_t> walkable_;
    std::vector<std::int32_t> steps_;
    std::vector<std::int32_t> frontier_;
    std::size_t spreadHead_ = 0;  // the next cell of the frontier to spread from
    // The goal the distances were spread from; spread again when the goal moves or changes size.
    Vec2 spreadGoal_{0, 0};
    float spreadNear_ = -1;
};

}  // namespace lf::bot
