/*
 * Paints UI triangles into a float image on the CPU so that tests can measure what a frame shows.
 * Draw takes the index triples in order and blends each covered pixel over what is already there,
 * with the texture colour coming from Sample, so later triangles cover earlier ones. At and Luma
 * read the result, BrightIn gathers the bright pixels of a rectangle, and WritePpm saves the
 * image.
 */
#pragma once
// A software stand-in for the renderer's UI pass, for tests: fills a UI batch's triangles over
// a background with the atlas sampled bilinearly and straight-alpha blending, as the GL pass
// does. Pixels are RGB floats, row 0 at the bottom (screen convention).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/render/ui_batch.h"

namespace lf::test {

struct UiRaster {
    int width = 0, height = 0;
    std::vector<float> rgb;  // 3 per pixel

    UiRaster(int w, int h, float r = 0, float g = 0, float b = 0) : width(w), height(h), rgb(static_cast<size_t>(w * h) * 3) {
        for (int i = 0; i < w * h; ++i) rgb[i * 3] = r, rgb[i * 3 + 1] = g, rgb[i * 3 + 2] = b;
    }
    // No bounds check: x must lie in 0..width-1 and y in 0..height-1.
    const float* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
    float Luma(int x, int y) const {
        const float* p = At(x, y);
        return 0.299f * p[0] + 0.587f * p[1] + 0.114f * p[2];
    }

    static void Sample(const UiAtlas& atlas, float u, float v, float out[4]) {
        // The half-texel shift puts whole numbers on texel centres: in an atlas 4 wide, u = 0.375
        // gives fx = 1.0, so column 1 alone counts.
        const float fx = u * atlas.width - 0.5f, fy = v * atlas.height - 0.5f;
        // Floor, not a plain cast, keeps the weights right below zero: fx = -0.25 gives x0 = -1
        // and tx = 0.75, and the clamp below then sends both columns to 0.
        const int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
        const float tx = fx - x0, ty = fy - y0;
        for (int k = 0; k < 4; ++k) out[k] = 0;
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const int x = std::clamp(x0 + i, 0, atlas.width - 1), y = std::clamp(y0 + j, 0, atlas.height - 1);
                const float w = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
                const uint8_t* p = &atlas.rgba[(static_cast<size_t>(y) * atlas.width + x) * 4];
                for (int k = 0; k < 4; ++k) out[k] += w * p[k] / 255.0f;
            }
    }

    void Draw(const UiBatch& batch, const UiAtlas& atlas) {
        // The t + 2 test skips an empty batch and a trailing incomplete triple.
        for (size_t t = 0; t + 2 < batch.indices.size(); t += 3) {
            const UiVertex& a = batch.vertices[batch.indices[t]];
            const UiVertex& b = batch.vertices[batch.indices[t + 1]];
            const UiVertex& c = batch.vertices[batch.indices[t + 2]];
            // Twice the signed area. The weights below are divided by it, sign included, so both
            // windings are filled; slivers are skipped to avoid dividing by almost zero.
            const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (std::fabs(area) < 1e-6f) continue;
            const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
            const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
            const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
            const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x) {
                    // A point exactly on a shared edge has a zero weight and passes the test in
                    // both triangles, so a translucent quad would be blended twice there.
                    const float px = x + 0.5f + 1e-3f, py = y + 0.5f + 2e-3f;  // off the quads' shared diagonals
                    const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
                    const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
                    const float w2 = 1 - w0 - w1;
                    if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                    float tex[4];
                    Sample(atlas, w0 * a.u + w1 * b.u + w2 * c.u, w0 * a.v + w1 * b.v + w2 * c.v, tex);
                    const float col[4] = {(w0 * a.r + w1 * b.r + w2 * c.r) / 255, (w0 * a.g + w1 * b.g + w2 * c.g) / 255,
                                          (w0 * a.b + w1 * b.b + w2 * c.b) / 255, (w0 * a.a + w1 * b.a + w2 * c.a) / 255};
                    const float alpha = tex[3] * col[3];
                    float* d = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                    // With alpha 0.5, a source of 1 over 0.2 gives 0.5 + 0.1 = 0.6.
                    for (int k = 0; k < 3; ++k) d[k] = tex[k] * col[k] * alpha + d[k] * (1 - alpha);
                }
        }
    }

    // Binary PPM, top row first, for looking at a frame by eye.
    void WritePpm(const std::string& path) const {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return;
        std::fprintf(f, "P6\n%d %d\n255\n", width, height);
        // Adding 0.5 before the cast rounds to the nearest byte: 0.5 becomes 128.
        for (int y = height - 1; y >= 0; --y)
            for (int x = 0; x < width; ++x)
                for (int k = 0; k < 3; ++k) std::fputc(static_cast<int>(std::clamp(At(x, y)[k], 0.0f, 1.0f) * 255 + 0.5f), f);
        std::fclose(f);
    }
};

// A picture read back from a PNG (RGBA rows from the bottom) as a raster.
inline UiRaster RasterFromRgba(int w, int h, const std::vector<uint8_t>& rgba) {
    UiRaster r(w, h);
    // Alpha is dropped, not blended; rgba must hold 4 * w * h bytes.
    for (int i = 0; i < w * h; ++i)
        for (int k = 0; k < 3; ++k) r.rgb[static_cast<size_t>(i) * 3 + k] = rgba[static_cast<size_t>(i) * 4 + k] / 255.0f;
    return r;
}

// Bright (text-white) pixels inside a screen rectangle, and their mean x.
struct Ink {
    int count = 0;
    // With no bright pixel these start values stay and the midpoints are meaningless, so check
    // count first.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    // The midpoint of the two extremes, not an average over the pixels: columns 10 and 20 give 15
    // however many lie between.
    float MidX() const { return (minX + maxX) * 0.5f; }
    float MidY() const { return (minY + maxY) * 0.5f; }
};
// The rectangle is left, bottom, right, top, cut to whole pixels and to the raster; its right and
// top edges are excluded.
inline Ink BrightIn(const UiRaster& r, std::array<float, 4> rect) {
    Ink ink;
    for (int y = std::max(0, int(rect[1])); y < std::min(r.height, int(rect[3])); ++y)
        for (int x = std::max(0, int(rect[0])); x < std::min(r.width, int(rect[2])); ++x)
            if (r.Luma(x, y) > 0.9f) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

}  // namespace lf::test
