// The void's cloud picture: it tiles without a seam, it holds both clear sky and thick banks,
// and the banks' sides that face the sun catch more of it than the sides turned away.
#include "platform/render/void_clouds.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lf::test {
namespace {

constexpr int kSize = 64;

int Thickness(const VoidCloudImage& image, int x, int y) {
    x = (x % image.size + image.size) % image.size;
    y = (y % image.size + image.size) % image.size;
    return image.texels[static_cast<size_t>(y * image.size + x) * 2];
}

int Sunlight(const VoidCloudImage& image, int x, int y) {
    return image.texels[static_cast<size_t>(y * image.size + x) * 2 + 1];
}

TEST(VoidClouds, TheBanksTileWithoutASeamAndShowClearSkyAndThickCloud) {
    const VoidCloudImage image = BuildVoidClouds(kSize, {0, 1});
    ASSERT_EQ(image.size, kSize);
    ASSERT_EQ(image.texels.size(), static_cast<size_t>(kSize * kSize * 2));
    // Across the wrap, neighbours differ no more than they do inside the picture.
    long inside = 0, across = 0, insideRows = 0, acrossRows = 0;
    for (int i = 0; i < kSize; ++i) {
        inside += std::abs(Thickness(image, kSize / 2, i) - Thickness(image, kSize / 2 - 1, i));
        across += std::abs(Thickness(image, 0, i) - Thickness(image, kSize - 1, i));
        insideRows += std::abs(Thickness(image, i, kSize / 2) - Thickness(image, i, kSize / 2 - 1));
        acrossRows += std::abs(Thickness(image, i, 0) - Thickness(image, i, kSize - 1));
    }
    EXPECT_LE(across, inside * 2 + kSize);
    EXPECT_LE(acrossRows, insideRows * 2 + kSize);
    int clear = 0, thick = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            clear += Thickness(image, x, y) < 10;
            thick += Thickness(image, x, y) > 200;
        }
    EXPECT_GT(clear, kSize * kSize / 10);
    EXPECT_GT(thick, kSize * kSize / 20);
    // The same picture every time: the look does not depend on the run.
    EXPECT_EQ(BuildVoidClouds(kSize, {0, 1}).texels, image.texels);
}

TEST(VoidClouds, TheSidesFacingTheSunCatchMoreOfIt) {
    // Sun along +y of the picture, then along -x: where thickness falls off towards the sun the
    // surface is lit, where it rises towards the sun it is shaded.
    struct Case {
        Vec2 sun;
        int dx, dy;
    };
    for (const Case c : {Case{{0, 1}, 0, 1}, Case{{-1, 0}, -1, 0}}) {
        const VoidCloudImage image = BuildVoidClouds(kSize, c.sun);
        long facing = 0, turned = 0;
        int nFacing = 0, nTurned = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const int slope =
                    Thickness(image, x + c.dx * 2, y + c.dy * 2) - Thickness(image, x - c.dx * 2, y - c.dy * 2);
                if (slope < -40) facing += Sunlight(image, x, y), ++nFacing;
                if (slope > 40) turned += Sunlight(image, x, y), ++nTurned;
            }
        ASSERT_GT(nFacing, 0);
        ASSERT_GT(nTurned, 0);
        EXPECT_GT(facing / nFacing, 150) << c.sun.x << "," << c.sun.y;
        EXPECT_LT(turned / nTurned, 105) << c.sun.x << "," << c.sun.y;
    }
}

}  // namespace
}  // namespace lf::test
