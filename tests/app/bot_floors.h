#pragma once
// Arenas seen from above that the autoplayer's tests walk on.
#include <vector>

#include "app/bot_floor.h"

namespace lf::bot {

// A ring: a 20 m square with a 6 m hole in the middle, as four strips.
inline const std::vector<FloorPiece> kRing = {
    {{0, 6.5f}, {10, 3.5f}, 0}, {{0, -6.5f}, {10, 3.5f}, 0}, {{-6.5f, 0}, {3.5f, 3}, 0}, {{6.5f, 0}, {3.5f, 3}, 0}};
// A square turned by 45 degrees: corners 5 m from the centre on the axes.
inline const std::vector<FloorPiece> kDiamond = {{{0, 0}, {3.5355f, 3.5355f}, 45}};
// Twin bridges: two 14 x 8 m arenas 7 m apart, joined by a 2.8 m bridge at each side; each
// bridge reaches 0.1 m onto either arena.
inline const std::vector<FloorPiece> kTwinBridges = {
    {{0, -7}, {7, 4}, 0}, {{0, 8}, {7, 4}, 0}, {{-4.6f, 0.5f}, {1.4f, 3.6f}, 0}, {{4.6f, 0.5f}, {1.4f, 3.6f}, 0}};

}  // namespace lf::bot
