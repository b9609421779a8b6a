#include "platform/render/void_clouds.h"

#include <algorithm>
#include <cmath>

namespace lf {
namespace {

// Value noise on a lattice of `cells` a side that wraps, so the picture tiles.
float LatticeValue(int x, int y, int cells, std::uint32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>((x % cells + cells) % cells) * 374761393u +
                      static_cast<std::uint32_t>((y % cells + cells) % cells) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffffu) / 65535.0f;
}

float SmoothNoise(float u, float v, int cells, std::uint32_t seed) {
    const float fx = std::floor(u), fy = std::floor(v);
    const int x = static_cast<int>(fx), y = static_cast<int>(fy);
    float tx = u - fx, ty = v - fy;
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const float a = LatticeValue(x, y, cells, seed), b = LatticeValue(x + 1, y, cells, seed);
    const float c = LatticeValue(x, y + 1, cells, seed), d = LatticeValue(x + 1, y + 1, cells, seed);
    return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
}

// Four octaves, each lattice a whole number of cells across the tile, in 0..1. Each octave is
// shifted off the others' lattice, or their cell edges would line up into a visible grid.
float Billows(float u, float v) {
    float sum = 0, weight = 0, amplitude = 1;
    int cells = 4;
    for (std::uint32_t octave = 0; octave < 4; ++octave, cells *= 2, amplitude *= 0.45f) {
        const float shift = 0.37f * static_cast<float>(octave);
        sum += SmoothNoise(u * static_cast<float>(cells) + shift, v * static_cast<float>(cells) + shift * 1.7f, cells,
                           octave + 1) *
               amplitude;
        weight += amplitude;
    }
    return sum / weight;
}

float Thickness(float u, float v) {
    const float t = std::clamp((Billows(u, v) - 0.42f) / 0.3f, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

}  // namespace

VoidCloudImage BuildVoidClouds(int size, Vec2 towardsSun) {
    VoidCloudImage image;
    image.size = size;
    image.texels.resize(static_cast<size_t>(size) * static_cast<size_t>(size) * 2);
    const float length = std::sqrt(towardsSun.x * towardsSun.x + towardsSun.y * towardsSun.y);
    const Vec2 sun = length > 1e-6f ? towardsSun / length : Vec2(0, 1);
    // A bank's side that faces the sun is where it thins towards the sun.
    const float step = 2.0f / static_cast<float>(size);
    size_t i = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(size);
            const float v = static_cast<float>(y) / static_cast<float>(size);
            const float here = Thickness(u, v);
            const float sunward = Thickness(u + sun.x * step, v + sun.y * step);
            image.texels[i++] = ToByte(here);
            image.texels[i++] = ToByte(0.5f + (here - sunward) * 2.5f);
        }
    return image;
}

}  // namespace lf
