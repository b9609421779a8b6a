/*
 * Renders the UI pictures on the CPU and copies them into the atlas. Each drawing function
 * describes its shapes as distance functions and hands them, back to front, to a float canvas that
 * turns distance into coverage and blends. Build walks the recipe table: it reserves a region,
 * runs the recipe on a fresh canvas of the same size, stores the result as bytes and only then
 * counts the sprite as ready. Find searches the counted sprites alone, so Build has to run first.
 * Shapes sit at fixed pixel positions, so a recipe's size and its drawing must change together.
 */
#include "platform/ui/ui_sprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace lf {
namespace {

// Every picture is a stack of shapes given by signed distance (pixels, negative inside),
// composited front over back with a one-pixel soft edge. Coordinates are pixels from the
// sprite's lower-left corner, y up.
using Sdf = std::function<float(Vec2)>;
using Shade = std::function<Color(Vec2)>;

// Negative inside, zero on the outline, and one unit per pixel; Fill relies on that scale for an
// even soft edge.
float SdCircle(Vec2 p, Vec2 c, float r) { return glm::length(p - c) - r; }

// `half` includes the rounded corners, so `r` must not exceed either half side. With c {64, 64},
// half {63, 63} and r 48, the point {127, 64} gives q = {48, -15} and 48 + 0 - 48 = 0, exactly on
// the edge.
float SdRoundBox(Vec2 p, Vec2 c, Vec2 half, float r) {
    const Vec2 q = glm::abs(p - c) - half + Vec2(r);
    // The first term measures points beyond the inner box, the second the depth within it; one of
    // them is zero at any point.
    return glm::length(glm::max(q, Vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Projects the point onto the segment. Clamping `h` to 0..1 makes points past an end measure to
// that end, which is what rounds the caps.
float SdCapsule(Vec2 p, Vec2 a, Vec2 b, float r) {
    const Vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Any simple polygon, either winding.
float SdPolygon(Vec2 p, std::initializer_list<Vec2> points) {
    const Vec2* v = points.begin();
    const int n = static_cast<int>(points.size());
    // `d` stays a squared distance through the loop, so one square root at the end is enough.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // Even-odd test: each edge crossed by a horizontal ray from the point flips the sign.
        // Using >= at one end and < at the other counts a vertex shared by two edges once, so no
        // row of pixels gets the wrong sign at a corner's height.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// The band is centred on `r`: radius 118 with width 12 covers 112 to 124.
float SdRing(Vec2 p, Vec2 c, float r, float width) { return std::fabs(glm::length(p - c) - r) - width * 0.5f; }

// Positive degrees turn the point counter-clockwise, y being up. Callers turn the sample point and
// not the shape, so the picture turns the other way: {120, 64} about {64, 64} by 90 becomes {64,
// 120}, and a tip modelled at the top appears at the right.
Vec2 Rotated(Vec2 p, Vec2 c, float degrees) {
    const float a = degrees * math::Deg2Rad, cs = std::cos(a), sn = std::sin(a);
    const Vec2 d = p - c;
    return c + Vec2(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
}

Color Rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
Shade Flat(Color c) { return [c](Vec2) { return c; }; }

// Float RGBA pixels, bottom row first, starting fully transparent. Colour is kept multiplied by
// alpha so that layers blend without dividing; Store undoes this.
class SpriteCanvas {
public:
    SpriteCanvas(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w * h) * 4, 0.0f) {}

    // Composites a shape over what is drawn; `soft` widens the edge (shadows, glows).
    void Fill(const Sdf& sdf, const Shade& shade, float soft = 1) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                // Samples are taken at pixel centres, hence the half.
                const Vec2 p{x + 0.5f, y + 0.5f};
                // Coverage is one half on the outline and reaches 0 and 1 at `soft` / 2 pixels
                // either side. With soft 1 that is half a pixel; with soft 10 the edge fades over
                // ten pixels, five of them outside the shape. `soft` must be above zero.
                const float cover = std::clamp(0.5f - sdf(p) / soft, 0.0f, 1.0f);
                if (cover <= 0) continue;
                const Color c = shade(p);
                float* d = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
                const float a = c.a * cover;
                d[0] = c.r * a + d[0] * (1 - a);
                d[1] = c.g * a + d[1] * (1 - a);
                d[2] = c.b * a + d[2] * (1 - a);
                // Alpha follows the same rule as colour: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
                // 0.75.
                d[3] = a + d[3] * (1 - a);
            }
    }

    // Straight alpha into the atlas, rows from the top. Transparent pixels take the colour of
    // a covered neighbour, so filtering at the edges does not darken them.
    void Store(UiAtlas& atlas, const AtlasRegion& r) const {
        // White is what remains in transparent pixels too far from the shape for the passes below
        // to reach.
        std::vector<float> rgb(static_cast<size_t>(w_ * h_) * 3, 1.0f);
        std::vector<bool> known(static_cast<size_t>(w_ * h_), false);
        for (int i = 0; i < w_ * h_; ++i)
            if (px_[i * 4 + 3] > 0) {
                // Dividing by alpha recovers the straight colour; the test above keeps zero alpha
                // out of the division.
                for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = px_[i * 4 + k] / px_[i * 4 + 3];
                known[i] = true;
            }
        for (int pass = 0; pass < 2; ++pass) {
            // New pixels are marked in a copy, so a pass reads only what was known before it and
            // colour spreads one pixel per pass, two in all. Marking `known` directly would smear
            // colour along the scan direction.
            std::vector<bool> next = known;
            for (int y = 0; y < h_; ++y)
                for (int x = 0; x < w_; ++x) {
                    const int i = y * w_ + x;
                    if (known[i]) continue;
                    // The first known neighbour wins, in the order right, left, above, below;
                    // diagonals do not count.
                    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w_ || ny >= h_ || !known[ny * w_ + nx]) continue;
                        for (int k = 0; k < 3; ++k) rgb[i * 3 + k] = rgb[(ny * w_ + nx) * 3 + k];
                        next[i] = true;
                        break;
                    }
                }
            known = next;
        }
        // Rounds to the nearest byte, so 0.5 becomes 127.5 and is stored as 128.
        auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const int i = y * w_ + x;
                // The canvas counts rows from the bottom and the atlas from the top: canvas row 0
                // of a 128-pixel sprite lands on r.y + 127. The region must be at least as large
                // as the canvas.
                const int row = r.y + (h_ - 1 - y);
                uint8_t* d = &atlas.rgba[(static_cast<size_t>(row) * atlas.width + r.x + x) * 4];
                d[0] = byte(rgb[i * 3]);
                d[1] = byte(rgb[i * 3 + 1]);
                d[2] = byte(rgb[i * 3 + 2]);
                d[3] = byte(px_[i * 4 + 3]);
            }
    }

private:
    int w_, h_;
    std::vector<float> px_;
};

const Color kInk = Rgb(0.07f, 0.08f, 0.13f);

void DrawCircle(SpriteCanvas& c) { c.Fill([](Vec2 p) { return SdCircle(p, {128, 128}, 126); }, Flat(Rgb(1, 1, 1))); }

void DrawRing(SpriteCanvas& c) { c.Fill([](Vec2 p) { return SdRing(p, {128, 128}, 118, 12); }, Flat(Rgb(1, 1, 1))); }

void DrawPanel(SpriteCanvas& c) {
    // The radius of 48 matches `borderPixels` in the recipe; change both together, or the sliced
    // corners will cut through the curve.
    c.Fill([](Vec2 p) { return SdRoundBox(p, {64, 64}, {63, 63}, 48); }, Flat(Rgb(1, 1, 1)));
}

void DrawButton(SpriteCanvas& c) {
    // A lip along the bottom edge reads as a button that can be pressed.
    c.Fill([](Vec2 p) { return SdRoundBox(p, {64, 64}, {63, 63}, 48); }, Flat(Rgb(0.72f, 0.72f, 0.74f)));
    // The face spans y 11 to 127 while the grey base spans 1 to 127, which leaves ten pixels of
    // grey as the lip.
    c.Fill([](Vec2 p) { return SdRoundBox(p, {64, 69}, {63, 58}, 46); },
           [](Vec2 p) { return Rgb(1, 1, 1, 1) ; });
    c.Fill([](Vec2 p) { return SdRoundBox(p, {64, 96}, {50, 18}, 18); }, Flat(Rgb(1, 1, 1, 0.25f)));
}

void DrawJoystickBackground(SpriteCanvas& c) {
    const Vec2 o{128, 128};
    c.Fill([o](Vec2 p) { return SdCircle(p, o, 124); }, Flat(Rgb(0.04f, 0.06f, 0.12f, 0.5f)));
    c.Fill([o](Vec2 p) { return SdRing(p, o, 119, 9); }, Flat(Rgb(1, 1, 1, 0.95f)));
    c.Fill([o](Vec2 p) { return SdRing(p, o, 70, 3); }, Flat(Rgb(1, 1, 1, 0.25f)));
    for (int k = 0; k < 4; ++k) {
        // Chevrons pointing out at the four directions.
        c.Fill([o, k](Vec2 p) {
            // One upward chevron is modelled and the sample point turned by -90 * k, so the copies
            // run counter-clockwise: up, left, down, right.
            const Vec2 q = Rotated(p, o, -90.0f * k);
            return std::min(SdCapsule(q, {o.x - 15, o.y + 84}, {o.x, o.y + 99}, 4.5f),
                            SdCapsule(q, {o.x + 15, o.y + 84}, {o.x, o.y + 99}, 4.5f));
        }, Flat(Rgb(1, 1, 1, 0.85f)));
    }
}

void DrawJoystickHandle(SpriteCanvas& c) {
    const Vec2 o{128, 128};
    // The shadow lies seven pixels lower and fades over ten. Its faint edge ends at y = 128 - 7 -
    // 112 - 5 = 4, so the canvas does not clip it.
    c.Fill([o](Vec2 p) { return SdCircle(p, o - Vec2(0, 7), 112); }, Flat(Rgb(0, 0, 0, 0.35f)), 10);
    c.Fill([o](Vec2 p) { return SdCircle(p, o, 108); }, [o](Vec2 p) {
        // Brightness falls with the square of the distance from a highlight up and to the left of
        // the centre, from 1.0 there to about 0.81 at the far rim.
        const float t = std::clamp(glm::length(p - (o + Vec2(-25, 30))) / 150.0f, 0.0f, 1.0f);
        const float v = 1.0f - 0.2f * t * t;
        return Rgb(v, v, v);
    });
    c.Fill([o](Vec2 p) { return SdRing(p, o, 106, 5); }, Flat(Rgb(0.68f, 0.7f, 0.75f)));
}

void DrawCoin(SpriteCanvas& c) {
    const Vec2 o{64, 64};
    c.Fill([o](Vec2 p) { return SdCircle(p, o, 61); }, Flat(Rgb(0.78f, 0.5f, 0.05f)));
    // Raising the face two pixels makes the rim look thick: seven pixels show below it (3 to 10)
    // and three above (122 to 125).
    c.Fill([o](Vec2 p) { return SdCircle(p, o + Vec2(0, 2), 56); }, Flat(Rgb(1.0f, 0.78f, 0.2f)));
    c.Fill([o](Vec2 p) { return SdRing(p, o + Vec2(0, 2), 44, 4); }, Flat(Rgb(0.86f, 0.58f, 0.08f)));
    c.Fill([o](Vec2 p) {
        Vec2 star[10];
        for (int i = 0; i < 10; ++i) {
            // Ten corners 36 degrees apart alternate between radius 28 and 12, giving five tips;
            // starting at 90 degrees points the first one straight up.
            const float a = (90.0f + 36.0f * i) * math::Deg2Rad, r = i % 2 ? 12.0f : 28.0f;
            star[i] = o + Vec2(0, 2) + Vec2(std::cos(a), std::sin(a)) * r;
        }
        return SdPolygon(p, {star[0], star[1], star[2], star[3], star[4], star[5], star[6], star[7], star[8], star[9]});
    }, Flat(Rgb(0.9f, 0.6f, 0.08f)));
    c.Fill([o](Vec2 p) { return SdCapsule(p, o + Vec2(-30, 26), o + Vec2(-14, 40), 5); }, Flat(Rgb(1, 1, 1, 0.55f)));
}

void DrawGem(SpriteCanvas& c) {
    const Vec2 tl{38, 106}, tr{90, 106}, r{122, 76}, b{64, 8}, l{6, 76};
    // Subtracting from a distance grows the shape by that many pixels, with rounded corners. This
    // makes the dark outline here and in the drawings below.
    c.Fill([=](Vec2 p) { return SdPolygon(p, {tl, tr, r, b, l}) - 3; }, Flat(Rgb(0.03f, 0.22f, 0.42f)));
    // The whole body goes under the facets. On a shared edge two facets each cover half, which
    // blends to only 0.75, so without this layer the outline colour would show through as dark
    // seams.
    c.Fill([=](Vec2 p) { return SdPolygon(p, {tl, tr, r, b, l}); }, Flat(Rgb(0.12f, 0.62f, 0.92f)));
    // Crown facets, then the pavilion's two halves in light and shade.
    c.Fill([=](Vec2 p) { return SdPolygon(p, {tl, tr, {78, 76}, {50, 76}}); }, Flat(Rgb(0.62f, 0.93f, 1.0f)));
    c.Fill([=](Vec2 p) { return SdPolygon(p, {tl, {50, 76}, l}); }, Flat(Rgb(0.38f, 0.82f, 1.0f)));
    c.Fill([=](Vec2 p) { return SdPolygon(p, {tr, r, {78, 76}}); }, Flat(Rgb(0.2f, 0.68f, 0.95f)));
    c.Fill([=](Vec2 p) { return SdPolygon(p, {l, {50, 76}, b}); }, Flat(Rgb(0.2f, 0.7f, 0.98f)));
    c.Fill([=](Vec2 p) { return SdPolygon(p, {{50, 76}, {78, 76}, b}); }, Flat(Rgb(0.1f, 0.52f, 0.85f)));
    c.Fill([=](Vec2 p) { return SdPolygon(p, {{78, 76}, r, b}); }, Flat(Rgb(0.05f, 0.4f, 0.75f)));
    c.Fill([](Vec2 p) { return SdCapsule(p, {46, 96}, {58, 96}, 3); }, Flat(Rgb(1, 1, 1, 0.8f)));
}

void DrawSkull(SpriteCanvas& c) {
    auto head = [](Vec2 p) {
        return std::min(SdCircle(p, {64, 72}, 46), SdRoundBox(p, {64, 32}, {27, 18}, 8));
    };
    auto holes = [](Vec2 p) {
        float d = std::min(SdCircle(p, {45, 70}, 12), SdCircle(p, {83, 70}, 12));
        d = std::min(d, SdPolygon(p, {{64, 56}, {57, 44}, {71, 44}}));
        for (float x : {52.0f, 64.0f, 76.0f}) d = std::min(d, SdCapsule(p, {x, 17}, {x, 29}, 2));
        return d;
    };
    c.Fill([=](Vec2 p) { return head(p) - 4; }, Flat(kInk));
    // max with the negated distance cuts the holes out of the head. The ink layer below has no
    // holes, so the eyes, nose and teeth show as ink.
    c.Fill([=](Vec2 p) { return std::max(head(p), -holes(p)); }, Flat(Rgb(0.97f, 0.96f, 0.93f)));
}

void DrawHand(SpriteCanvas& c) {
    auto hand = [](Vec2 p) {
        float d = SdCapsule(p, {56, 66}, {56, 114}, 10);              // the pointing finger
        d = std::min(d, SdRoundBox(p, {67, 46}, {25, 23}, 13));        // palm
        d = std::min(d, SdCircle(p, {74, 66}, 10));                    // folded fingers
        d = std::min(d, SdCircle(p, {88, 61}, 9));
        d = std::min(d, SdCapsule(p, {46, 46}, {30, 64}, 8.5f));       // thumb
        return d;
    };
    c.Fill([=](Vec2 p) { return SdRoundBox(p, {69, 14}, {21, 12}, 4) - 4; }, Flat(kInk));
    c.Fill([=](Vec2 p) { return hand(p) - 4.5f; }, Flat(kInk));
    // Filled after both outlines so that it hides the hand's outline where the two overlap; the
    // hand then goes on top, and no dark line separates palm and cuff.
    c.Fill([=](Vec2 p) { return SdRoundBox(p, {69, 14}, {21, 12}, 4); }, Flat(Rgb(0.25f, 0.55f, 0.98f)));
    c.Fill(hand, Flat(Rgb(1, 0.97f, 0.92f)));
    c.Fill([](Vec2 p) { return std::min(SdCapsule(p, {66, 58}, {66, 68}, 1.5f), SdCapsule(p, {81, 55}, {81, 63}, 1.5f)); },
           Flat(Rgb(0.55f, 0.5f, 0.48f)));
}

void DrawNeedle(SpriteCanvas& c) {
    // 64 x 256; the hub (the pivot to swing about) is 24 pixels above the bottom.
    c.Fill([](Vec2 p) { return SdPolygon(p, {{21, 24}, {43, 24}, {32, 252}}) - 2.5f; }, Flat(kInk));
    c.Fill([](Vec2 p) { return SdPolygon(p, {{21, 24}, {43, 24}, {32, 252}}); }, Flat(Rgb(0.95f, 0.22f, 0.2f)));
    // Repeats the right half in a darker red, which gives the needle a ridge along x = 32.
    c.Fill([](Vec2 p) { return SdPolygon(p, {{32, 24}, {43, 24}, {32, 252}}); }, Flat(Rgb(0.8f, 0.12f, 0.14f)));
    // Drawn after the blade so that the hub covers its flat lower end.
    c.Fill([](Vec2 p) { return SdCircle(p, {32, 24}, 20); }, Flat(kInk));
    c.Fill([](Vec2 p) { return SdCircle(p, {32, 24}, 8); }, Flat(Rgb(0.95f, 0.95f, 0.95f)));
}

// An arrow pointing up, turned by `degrees` clockwise.
void DrawArrow(SpriteCanvas& c, float degrees) {
    auto arrow = [degrees](Vec2 p) {
        const Vec2 q = Rotated(p, {64, 64}, degrees);
        // The shaft reaches y = 68, four pixels into the head that starts at 64, so the soft edges
        // leave no gap between them.
        return std::min(SdRoundBox(q, {64, 38}, {15, 30}, 5), SdPolygon(q, {{20, 64}, {108, 64}, {64, 120}}));
    };
    c.Fill([=](Vec2 p) { return arrow(p) - 4; }, Flat(Rgb(0, 0, 0, 0.45f)));
    c.Fill(arrow, Flat(Rgb(1, 1, 1)));
}

void DrawTurnArrow(SpriteCanvas& c) {
    // Three quarters of a circle, clockwise, ending in a head: "turn while you hold".
    auto arc = [](Vec2 p) {
        const Vec2 o{64, 60};
        const float a = std::atan2(p.y - o.y, p.x - o.x) * math::Rad2Deg;
        const float ring = SdRing(p, o, 40, 14);
        if (a > 20 && a < 110) {
            const Vec2 e0 = o + Vec2(std::cos(20 * math::Deg2Rad), std::sin(20 * math::Deg2Rad)) * 40.0f;
            const Vec2 e1 = o + Vec2(std::cos(110 * math::Deg2Rad), std::sin(110 * math::Deg2Rad)) * 40.0f;
            const float d0 = std::max(ring, SdCapsule(p, e0, e0, 7));
            return std::min(std::min(glm::length(p - e0), glm::length(p - e1)) - 7, d0);
        }
        return ring;
    };
    auto head = [](Vec2 p) { return SdPolygon(p, {{82, 86}, {122, 80}, {104, 48}}); };
    auto shape = [=](Vec2 p) { return std::min(arc(p), head(p)); };
    c.Fill([=](Vec2 p) { return shape(p) - 4; }, Flat(Rgb(0, 0, 0, 0.45f)));
    c.Fill(shape, Flat(Rgb(1, 1, 1)));
}

void DrawGlow(SpriteCanvas& c) {
    c.Fill([](Vec2 p) { return SdCircle(p, {64, 64}, 63); }, [](Vec2 p) {
        // Opacity is the square of the closeness to the centre: 1 in the middle, 0.25 halfway out,
        // and 0 at the rim, so the circle's own edge is not visible.
        const float t = std::clamp(1.0f - glm::length(p - Vec2(64, 64)) / 63.0f, 0.0f, 1.0f);
        return Rgb(1, 1, 1, t * t);
    });
}

// One row per sprite: its name, its canvas and region size in pixels, its corner size and its
// drawing function. A 48-pixel corner with `border` 24 is shown at 24 canvas units.
struct SpriteRecipe {
    const char* name;
    int width, height;
    float border, borderPixels;
    void (*draw)(SpriteCanvas&);
};

const SpriteRecipe kRecipes[] = {
    {"circle", 256, 256, 0, 0, DrawCircle},
    {"ring", 256, 256, 0, 0, DrawRing},
    {"panel_round", 128, 128, 24, 48, DrawPanel},
    {"button_round", 128, 128, 32, 48, DrawButton},
    {"joystick_background", 256, 256, 0, 0, DrawJoystickBackground},
    {"joystick_handle", 256, 256, 0, 0, DrawJoystickHandle},
    {"coin", 128, 128, 0, 0, DrawCoin},
    {"gem", 128, 128, 0, 0, DrawGem},
    {"skull", 128, 128, 0, 0, DrawSkull},
    {"hand", 128, 128, 0, 0, DrawHand},
    {"needle", 64, 256, 0, 0, DrawNeedle},
    {"arrow_up", 128, 128, 0, 0, [](SpriteCanvas& c) { DrawArrow(c, 0); }},
    {"arrow_right", 128, 128, 0, 0, [](SpriteCanvas& c) { DrawArrow(c, 90); }},
    {"arrow_down", 128, 128, 0, 0, [](SpriteCanvas& c) { DrawArrow(c, 180); }},
    {"arrow_left", 128, 128, 0, 0, [](SpriteCanvas& c) { DrawArrow(c, 270); }},
    {"arrow_turn", 128, 128, 0, 0, DrawTurnArrow},
    {"glow", 128, 128, 0, 0, DrawGlow},
};
// Build fills `sprites_` with one entry per row, so a row added without raising kCount would write
// past the array.
static_assert(std::size(kRecipes) == UiSpriteSheet::kCount);

}  // namespace

bool UiSpriteSheet::Build(UiAtlasPacker& packer, UiAtlas& atlas) {
    // A rebuild starts from nothing. If a later allocation fails, the sprites finished before it
    // remain findable.
    count_ = 0;
    if (!packer.Allocate(4, 4, white_)) return false;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::fill_n(&atlas.rgba[(static_cast<size_t>(white_.y + y) * atlas.width + white_.x + x) * 4], 4, uint8_t{255});
    // Sample the white patch's middle, away from its transparent surroundings.
    white_.u0 = white_.u1 = (white_.x + 2.0f) / atlas.width;
    // Equal start and end coordinates make a whole rectangle sample one point. A patch at y = 8 in
    // an atlas 512 high gives 10 / 512, two texels from either side.
    white_.v0 = white_.v1 = (white_.y + 2.0f) / atlas.height;
    for (const SpriteRecipe& recipe : kRecipes) {
        UiSprite& s = sprites_[count_];
        if (!packer.Allocate(recipe.width, recipe.height, s.region)) return false;
        SpriteCanvas canvas(recipe.width, recipe.height);
        recipe.draw(canvas);
        canvas.Store(atlas, s.region);
        s.name = recipe.name;
        s.border = recipe.border;
        s.borderPixels = recipe.borderPixels;
        // Counted last, so Find and the iterators do not reach a half-filled entry.
        ++count_;
    }
    return true;
}

// Linear search by exact name. The pointer leads into this sheet's own array, so it must not
// outlive the sheet.
const UiSprite* UiSpriteSheet::Find(std::string_view name) const {
    for (int i = 0; i < count_; ++i)
        if (name == sprites_[i].name) return &sprites_[i];
    return nullptr;
}

}  // namespace lf
