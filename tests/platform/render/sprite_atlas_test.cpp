// The generated sprite pictures: every name finds its own cell, and the reach strip reads as a
// reach (strong by its holder, thin further out, a line where it ends).
#include "platform/render/sprite_atlas.h"

#include <gtest/gtest.h>

namespace lf {
namespace {

// Coverage (alpha, 0..255) of `shape` at cell coordinates x, y in [-1, 1], y up.
int AlphaAt(const SpriteAtlasImage& img, SpriteShape shape, float x, float y) {
    const int cell = SpriteAtlasImage::kCell;
    const int px = static_cast<int>((x + 1) * 0.5f * (cell - 1) + 0.5f);
    const int py = static_cast<int>((1 - y) * 0.5f * (cell - 1) + 0.5f);  // rows from the top
    return img.rgba[static_cast<size_t>((py * img.width + static_cast<int>(shape) * cell + px) * 4 + 3)];
}

TEST(SpriteAtlas, NamesFindTheirShapesAndTheReachStripFadesToAnEndLine) {
    for (auto [name, shape] : {std::pair{"Square", SpriteShape::Square}, {"Soft", SpriteShape::Soft},
                               {"Reach", SpriteShape::Reach}, {"Foot", SpriteShape::Foot}}) {
        SpriteShape found = SpriteShape::Circle;
        EXPECT_TRUE(FindSpriteShape(name, found)) << name;
        EXPECT_EQ(found, shape) << name;
    }
    SpriteShape unchanged = SpriteShape::Ring;
    EXPECT_FALSE(FindSpriteShape("square", unchanged));
    EXPECT_EQ(unchanged, SpriteShape::Ring);

    const SpriteAtlasImage img = BuildSpriteAtlas();
    const int nearHolder = AlphaAt(img, SpriteShape::Reach, 0, -0.95f);
    const int midway = AlphaAt(img, SpriteShape::Reach, 0, 0);
    const int endLine = AlphaAt(img, SpriteShape::Reach, 0, 0.93f);
    const int beforeLine = AlphaAt(img, SpriteShape::Reach, 0, 0.8f);
    EXPECT_GT(nearHolder, 240);
    EXPECT_LT(midway, nearHolder - 60);
    EXPECT_GT(endLine, 240);
    EXPECT_LT(beforeLine, endLine / 2) << "the end stands out from the thin fill before it";
    EXPECT_LT(AlphaAt(img, SpriteShape::Reach, 1, -0.95f), 20) << "soft sides";
    // The cells are side by side: the reach's strip does not bleed into its neighbour's.
    EXPECT_EQ(AlphaAt(img, SpriteShape::Square, 0.99f, 0), 255);
}

}  // namespace
}  // namespace lf
