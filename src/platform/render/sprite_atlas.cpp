#include "platform/render/sprite_atlas.h"

#include <algorithm>
#include <cmath>

namespace lf {
namespace {

constexpr int kShapeCount = 6;

float Smooth(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// Coverage in [0, 1] of a shape at cell coordinates (x, y) in [-1, 1], y up.
float Coverage(SpriteShape shape, float x, float y) {
    const float r = std::sqrt(x * x + y * y);
    const float aa = 2.0f / SpriteAtlasImage::kCell;
    switch (shape) {
    case SpriteShape::Square: return 1;
    case SpriteShape::Circle: return 1 - Smooth(0.95f - aa, 0.95f, r);
    case SpriteShape::Ring: {
        const float outer = 1 - Smooth(0.95f - aa, 0.95f, r);
        const float inner = Smooth(0.72f - aa, 0.72f, r);
        return outer * (0.25f + 0.75f * inner);  // a bright rim around a faint disc
    }
    case SpriteShape::Soft: return std::pow(std::max(0.0f, 1 - r), 1.5f);
    case SpriteShape::Reach: {
        // A strip laid out from its bottom edge: full near the holder, thinning with distance,
        // with a bright line where the reach ends, so its length reads even over the void.
        const float along = (y + 1) * 0.5f;
        const float fill = 1 - 0.75f * along;
        const float end = Smooth(0.86f, 0.9f, y) * (1 - Smooth(0.97f, 1.0f, y));
        const float sides = 1 - Smooth(0.8f, 1.0f, std::fabs(x));
        return std::max(fill * sides, end * (1 - Smooth(0.9f, 1.0f, std::fabs(x))) * 1.0f);
    }
    case SpriteShape::Foot: {
        // A sole and four toes, pointing up the cell.
        auto blob = [&](float cx, float cy, float rx, float ry) {
            const float dx = (x - cx) / rx, dy = (y - cy) / ry;
            return 1 - Smooth(1 - aa * 4, 1, std::sqrt(dx * dx + dy * dy));
        };
        float c = std::max(blob(0, -0.25f, 0.42f, 0.62f), blob(0, 0.22f, 0.36f, 0.3f));
        const float toes[4][3] = {{-0.3f, 0.68f, 0.13f}, {-0.08f, 0.78f, 0.14f}, {0.15f, 0.75f, 0.12f}, {0.34f, 0.62f, 0.1f}};
        for (const auto& t : toes) c = std::max(c, blob(t[0], t[1], t[2], t[2] * 1.2f));
        return c;
    }
    }
    return 0;
}

}  // namespace

bool FindSpriteShape(std::string_view name, SpriteShape& out) {
    static constexpr struct { const char* name; SpriteShape shape; } kNames[] = {
        {"Square", SpriteShape::Square}, {"Circle", SpriteShape::Circle}, {"Ring", SpriteShape::Ring}, {"Foot", SpriteShape::Foot},
        {"Soft", SpriteShape::Soft}, {"Reach", SpriteShape::Reach}};
    for (const auto& n : kNames)
        if (name == n.name) {
            out = n.shape;
            return true;
        }
    return false;
}

const char* SpriteShapeNames() { return "Circle, Ring, Foot, Square, Soft, Reach"; }

SpriteAtlasImage BuildSpriteAtlas() {
    SpriteAtlasImage img;
    const int cell = SpriteAtlasImage::kCell;
    img.width = cell * kShapeCount;
    img.height = cell;
    img.rgba.assign(static_cast<size_t>(img.width * img.height * 4), 255);
    for (int s = 0; s < kShapeCount; ++s)
        for (int py = 0; py < cell; ++py)
            for (int px = 0; px < cell; ++px) {
                const float x = (static_cast<float>(px) + 0.5f) / cell * 2 - 1;
                const float y = 1 - (static_cast<float>(py) + 0.5f) / cell * 2;  // rows from the top
                const float c = std::clamp(Coverage(static_cast<SpriteShape>(s), x, y), 0.0f, 1.0f);
                img.rgba[static_cast<size_t>((py * img.width + s * cell + px) * 4 + 3)] = static_cast<std::uint8_t>(c * 255 + 0.5f);
            }
    return img;
}

Vec4 SpriteUv(SpriteShape shape) {
    const float w = 1.0f / kShapeCount;
    const float s = static_cast<float>(static_cast<int>(shape));
    const float inset = 0.5f / (SpriteAtlasImage::kCell * kShapeCount);  // keep filtering inside the cell
    return {s * w + inset, 0.5f / SpriteAtlasImage::kCell, (s + 1) * w - inset, 1 - 0.5f / SpriteAtlasImage::kCell};
}

}  // namespace lf
