// The grid a floor is indexed by, once a level: for each cell, the pieces that come near it and
// how far its points surely lie from the void. Every promise is kept short by the floor's slack,
// so that a point the index answers for gets the answer the pieces would give.
#include <algorithm>
#include <cmath>

#include "app/bot_floor.h"

namespace lf::bot {

namespace {
constexpr float kIndexStep = 0.5f;  // metres; coarser on a vast floor
constexpr int kIndexSide = 256;     // the most cells along either side, about
}  // namespace

void TurnedFloor::Index() {
    width_ = height_ = 0;
    if (!turned_ || floor_.empty() || !std::isfinite(slack_)) return;
    // Each piece's box from above, its edges moved out by `grow`.
    const auto box = [&](size_t i, float grow, Vec2& lo, Vec2& hi) {
        const Vec2 half = glm::max(floor_[i].halfExtents + grow, Vec2(0));
        const Vec2 t = turns_[i];
        const Vec2 reach = Vec2(half.x * std::abs(t.x) + half.y * std::abs(t.y), half.x * std::abs(t.y) + half.y * std::abs(t.x)) + slack_;
        lo = floor_[i].centre - reach;
        hi = floor_[i].centre + reach;
    };
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (size_t i = 0; i < floor_.size(); ++i) {
        Vec2 a, b;
        box(i, kIndexReach, a, b);
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y)) return;
        lo = glm::min(lo, a);
        hi = glm::max(hi, b);
    }
    // A border of cells beyond every piece's reach all round.
    step_ = std::max(kIndexStep, std::max(hi.x - lo.x, hi.y - lo.y) / static_cast<float>(kIndexSide - 2));
    origin_ = lo - Vec2(step_);
    const int width = static_cast<int>(std::ceil((hi.x - lo.x) / step_)) + 2;
    const int height = static_cast<int>(std::ceil((hi.y - lo.y) / step_)) + 2;
    cells_.assign(static_cast<size_t>(width) * static_cast<size_t>(height), IndexCell{});
    const auto range = [&](Vec2 a, Vec2 b, int& x0, int& z0, int& x1, int& z1) {
        x0 = std::clamp(static_cast<int>(std::floor((a.x - origin_.x) / step_)), 0, width - 1);
        z0 = std::clamp(static_cast<int>(std::floor((a.y - origin_.y) / step_)), 0, height - 1);
        x1 = std::clamp(static_cast<int>(std::floor((b.x - origin_.x) / step_)), 0, width - 1);
        z1 = std::clamp(static_cast<int>(std::floor((b.y - origin_.y) / step_)), 0, height - 1);
    };
    for (size_t i = 0; i < floor_.size(); ++i) {
        Vec2 a, b;
        int x0, z0, x1, z1;
        // Near: within the reach of its box.
        box(i, kIndexReach, a, b);
        range(a, b, x0, z0, x1, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) cells_[static_cast<size_t>(z * width + x)].near |= 1u << i;
        // Clear: a piece's depth is least at a corner of a cell (it falls off straight toward
        // each edge), so the least of the four holds for the whole cell.
        box(i, 0, a, b);
        range(a, b, x0, z0, x1, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) {
                const Vec2 corner = origin_ + Vec2(static_cast<float>(x), static_cast<float>(z)) * step_;
                const float least = std::min({PieceDepth(i, corner), PieceDepth(i, corner + Vec2(step_, 0)),
                                              PieceDepth(i, corner + Vec2(0, step_)), PieceDepth(i, corner + Vec2(step_))});
                float& clear = cells_[static_cast<size_t>(z * width + x)].clear;
                clear = std::max(clear, least - slack_);
            }
    }
    // Across the joints of pieces: a cell k cells (chessboard) from the nearest one not wholly
    // on the floor has floor all round it for k - 1 cells. Two sweeps give every cell its k.
    apart_.assign(cells_.size(), 0);
    const auto at = [&](int x, int z) -> std::uint8_t& { return apart_[static_cast<size_t>(z * width + x)]; };
    for (int z = 0; z < height; ++z)
        for (int x = 0; x < width; ++x) {
            const bool border = x == 0 || z == 0 || x == width - 1 || z == height - 1;  // off the grid beyond
            if (border || !(cells_[static_cast<size_t>(z * width + x)].clear > 0)) continue;
            int k = 255;
            if (x > 0) k = std::min(k, at(x - 1, z) + 1);
            if (z > 0) {
                k = std::min(k, at(x, z - 1) + 1);
                if (x > 0) k = std::min(k, at(x - 1, z - 1) + 1);
                if (x + 1 < width) k = std::min(k, at(x + 1, z - 1) + 1);
            }
            at(x, z) = static_cast<std::uint8_t>(std::min(k, 255));
        }
    for (int z = height - 1; z >= 0; --z)
        for (int x = width - 1; x >= 0; --x) {
            int k = at(x, z);
            if (k == 0) continue;
            if (x + 1 < width) k = std::min(k, at(x + 1, z) + 1);
            if (z + 1 < height) {
                k = std::min(k, at(x, z + 1) + 1);
                if (x + 1 < width) k = std::min(k, at(x + 1, z + 1) + 1);
                if (x > 0) k = std::min(k, at(x - 1, z + 1) + 1);
            }
            at(x, z) = static_cast<std::uint8_t>(k);
            float& clear = cells_[static_cast<size_t>(z * width + x)].clear;
            clear = std::max(clear, static_cast<float>(k - 1) * step_ - slack_);
        }
    width_ = width;
    height_ = height;
}

}  // namespace lf::bot
