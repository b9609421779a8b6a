// The UI painter: canvases back to front, each element's rectangle through its transform (and
// its canvas's camera) to screen pixels. Images become quads, nine-sliced for rounded sprites;
// texts become one quad per glyph, laid out in the element's rectangle; a particle effect on a
// canvas becomes one quad per particle, flying in the canvas's own space (pixels on an overlay).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/ui_batch.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_atlas_packer.h"
#include "platform/ui/ui_font.h"
#include "platform/ui/ui_sprites.h"

namespace lf {

// Pixels per side; at four bytes each the atlas takes 16 MiB.
constexpr int kUiAtlasSize = 2048;

// One laid-out line of a text (internal to the painter).
struct UiTextLine {
    // The blank or line feed that ended the line lies outside the range.
    size_t begin = 0, end = 0;  // byte range of the text
    float width = 0;            // pixels at the rasterised size
};

// What lasts between frames. The packer holds a reference to the atlas beside it, so a State must
// not be copied or moved; the painter keeps it behind a pointer.
struct UiPainter::State {
    UiAtlas atlas;
    UiAtlasPacker packer{atlas};
    UiSpriteSheet sprites;
    UiFont font;
    // The packer's position just after the sprites. Rewinding to it frees the room of all glyphs
    // and leaves the sprites in place.
    UiAtlasPacker::Mark glyphSpace;
    bool fontLoaded = false;
    bool atlasFull = false;  // a glyph found no room: the glyphs start over after this frame
    std::vector<Canvas*> canvases;
    std::vector<UiTextLine> lines;
    std::vector<std::string> unknownSprites;  // reported once each
};

namespace {

uint8_t PainterByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Back to front: canvases under the overlay first, then by sorting order, then enabling order.
int PainterLayer(const Canvas& c) { return c.renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0; }

bool IsBreak(char32_t c) { return c == U' ' || c == U'\t'; }

// The state of one walk over a canvas, or of one label. Visit sets toWorld for each object that
// draws, and the drawing methods read it through ToScreen; left at identity and without a camera,
// local units are screen pixels. Output is appended to the batch, so the order of calls is the
// order of painting.
struct PaintWalk {
    UiPainter::State& st;
    UiBatch& out;
    const IScreenCamera* camera;
    float canvasScale;
    Mat4 toWorld{1};

    Vec2 ToScreen(float x, float y) const {
        const Vec3 w = Vec3(toWorld * glm::vec4(x, y, 0, 1));
        if (!camera) return {w.x, w.y};
        const Vec3 s = camera->WorldToScreenPoint(w);
        return {s.x, s.y};
    }

    void Vertex(Vec2 p, float u, float v, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        out.vertices.push_back({p.x, p.y, u, v, r, g, b, a});
    }

    // A local rectangle with a texture rectangle (v0 the top row).
    void Quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, const Color& c, float alpha,
              bool snap = false) {
        // Lower left, upper left, upper right, lower right.
        Vec2 p0 = ToScreen(x0, y0), p1 = ToScreen(x0, y1), p2 = ToScreen(x1, y1), p3 = ToScreen(x1, y0);
        if (snap) {
            // All four corners move by the lower-left corner's rounding error, so the quad keeps
            // its size: a corner at (10.3, 20.6) shifts everything by (-0.3, 0.4).
            const Vec2 d{std::round(p0.x) - p0.x, std::round(p0.y) - p0.y};
            p0 += d, p1 += d, p2 += d, p3 += d;
        }
        const uint8_t r = PainterByte(c.r), g = PainterByte(c.g), b = PainterByte(c.b), a = PainterByte(alpha);
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        // Texture rows count downwards while the screen's y runs up, so the bottom corners take
        // v1.
        Vertex(p0, u0, v1, r, g, b, a);
        Vertex(p1, u0, v0, r, g, b, a);
        Vertex(p2, u1, v0, r, g, b, a);
        Vertex(p3, u1, v1, r, g, b, a);
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + i);
    }

    // Null makes the caller draw with the white region. An empty name is a plain rectangle by
    // intent and logs nothing; an unknown one is logged the first time only, as this runs for
    // every image in every frame.
    const UiSprite* SpriteNamed(const std::string& name) {
        if (name.empty()) return nullptr;
        if (const UiSprite* s = st.sprites.Find(name)) return s;
        if (std::find(st.unknownSprites.begin(), st.unknownSprites.end(), name) == st.unknownSprites.end()) {
            st.unknownSprites.push_back(name);
            Log::Warning("UI: no sprite named \"" + name + "\"; drawing a plain rectangle");
        }
        return nullptr;
    }

    void DrawImage(const Image& image, float alpha) {
        const UIRect r = image.rectTransform()->Rect();
        if (r.width <= 0 || r.height <= 0) return;
        const UiSprite* sprite = SpriteNamed(image.sprite);
        const AtlasRegion& tex = sprite ? sprite->region : st.sprites.White();
        float x0 = r.x, y0 = r.y, x1 = r.x + r.width, y1 = r.y + r.height;
        // Sliced sprites fill the whole rectangle, so preserveAspect has no effect on them. A
        // filled image skips this path even when its sprite has a border, and is stretched as one
        // quad.
        if (sprite && sprite->border > 0 && image.type != ImageType::Filled) {
            DrawSliced(*sprite, x0, y0, x1, y1, image.color, alpha);
            return;
        }
        float u0 = tex.u0, v0 = tex.v0, u1 = tex.u1, v1 = tex.v1;
        if (sprite && image.preserveAspect) {
            // The sprite's shape, as large as fits, centred.
            const float aspect = static_cast<float>(tex.width) / static_cast<float>(tex.height);
            // A square sprite in a 200 by 100 rectangle gets w = min(200, 100) = 100 and h = 100,
            // with 50 units left free on either side.
            const float w = std::min(r.width, r.height * aspect), h = w / aspect;
            x0 = r.x + (r.width - w) * 0.5f, x1 = x0 + w;
            y0 = r.y + (r.height - h) * 0.5f, y1 = y0 + h;
        }
        if (image.type == ImageType::Filled) {
            // Filled from the left edge.
            const float f = std::clamp(image.fillAmount, 0.0f, 1.0f);
            if (f <= 0) return;
            // Position and texture are cut by the same fraction, so the picture is uncovered
            // rather than squeezed: 0.25 of a 200 unit bar shows the first 50 units with the first
            // quarter of the sprite.
            x1 = x0 + (x1 - x0) * f;
            u1 = u0 + (u1 - u0) * f;
        }
        Quad(x0, y0, x1, y1, u0, v0, u1, v1, image.color, alpha);
    }

    // Nine patches: corners keep their size, edges stretch one way, the middle both.
    void DrawSliced(const UiSprite& s, float x0, float y0, float x1, float y1, const Color& c, float alpha) {
        // Half the rectangle is the most a border may take, or opposite corners would overlap: a
        // border of 16 in a rectangle 20 wide shrinks to 10, which leaves the middle column empty.
        const float b = std::min({s.border, (x1 - x0) * 0.5f, (y1 - y0) * 0.5f});
        // The border has two measures: `border` in the element's units sets the corners' drawn
        // size, `borderPixels` in atlas pixels sets which part of the sprite they show.
        const float bu = s.borderPixels / static_cast<float>(st.atlas.width);
        const float bv = s.borderPixels / static_cast<float>(st.atlas.height);
        const float xs[4] = {x0, x0 + b, x1 - b, x1};
        const float ys[4] = {y0, y0 + b, y1 - b, y1};
        const float us[4] = {s.region.u0, s.region.u0 + bu, s.region.u1 - bu, s.region.u1};
        const float vs[4] = {s.region.v1, s.region.v1 - bv, s.region.v0 + bv, s.region.v0};  // bottom to top
        const uint8_t r = PainterByte(c.r), g = PainterByte(c.g), bl = PainterByte(c.b), a = PainterByte(alpha);
        const uint32_t base = static_cast<uint32_t>(out.vertices.size());
        // Sixteen shared vertices, row by row from the bottom, so the vertex above number q is q +
        // 4.
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) Vertex(ToScreen(xs[i], ys[j]), us[i], vs[j], r, g, bl, a);
        for (uint32_t j = 0; j < 3; ++j)
            for (uint32_t i = 0; i < 3; ++i) {
                // The lower-left vertex of the patch. For the middle one (j = 1, i = 1) it is base
                // + 5, and its triangles are 5, 9, 10 and 5, 10, 6 from base.
                const uint32_t q = base + j * 4 + i;
                for (uint32_t k : {q, q + 4, q + 5, q, q + 5, q + 1}) out.indices.push_back(k);
            }
    }

    // Splits the text into lines no wider than `maxWidth` pixels, breaking at blanks and at
    // line feeds; a word wider than a line keeps a line of its own.
    void BreakLines(const Text& text, int style, int px, float maxWidth) {
        // Greedy wrapping: characters are added until one passes the limit, then the line ends at
        // the last blank seen. With 10 pixels a character and a limit of 60, "aaaa bbbb" overflows
        // at the second b; the line becomes bytes 0 to 4 with width 40, and measuring resumes at
        // byte 5.
        st.lines.clear();
        const std::string& s = text.text;
        size_t lineBegin = 0, i = 0, lastBreak = std::string::npos;
        float width = 0, widthAtBreak = 0;
        char32_t prev = 0;
        while (i < s.size()) {
            const size_t at = i;
            const char32_t cp = NextCodepoint(s, i);
            if (cp == U'\n') {
                st.lines.push_back({lineBegin, at, width});
                lineBegin = i, width = 0, prev = 0, lastBreak = std::string::npos;
                continue;
            }
            if (cp == U'\r') continue;
            const UiGlyph* g = st.font.Glyph(style, px, cp, st.packer, st.atlas);
            float advance = g ? g->advance : 0;
            // Kerning belongs to a pair, so prev is reset at each line start; DrawText does the
            // same, which keeps measured and drawn widths in step.
            if (prev) advance += st.font.Kerning(style, px, prev, cp);
            if (IsBreak(cp)) {
                // A blank does not itself cause a break, even past the limit. The width is noted
                // without it, since the line would end before it.
                lastBreak = at;
                widthAtBreak = width;
            } else if (width + advance > maxWidth && lastBreak != std::string::npos && lastBreak > lineBegin) {
                st.lines.push_back({lineBegin, lastBreak, widthAtBreak});
                // Steps over the blank and goes back to the start of the word that did not fit, so
                // it is measured again as the beginning of the next line.
                size_t resume = lastBreak;
                NextCodepoint(s, resume);
                lineBegin = resume, i = resume, width = 0, prev = 0, lastBreak = std::string::npos;
                continue;
            }
            width += advance;
            prev = cp;
        }
        // Runs even when the text ends in a line feed, so there is at least one line; DrawText's
        // size() - 1 relies on that.
        st.lines.push_back({lineBegin, s.size(), width});
        // Trailing blanks take no room when a line is aligned.
        for (UiTextLine& line : st.lines) {
            // Only the width shrinks. The line's range keeps its blanks, which the drawing pass
            // steps over without a quad.
            size_t end = line.end;
            while (end > line.begin && (s[end - 1] == ' ' || s[end - 1] == '\t')) {
                const UiGlyph* g = st.font.Glyph(style, px, U' ', st.packer, st.atlas);
                line.width -= g ? g->advance : 0;
                --end;
            }
        }
    }

    void DrawText(const Text& text, float alpha) {
        if (text.text.empty() || text.fontSize <= 0 || !st.fontLoaded) return;
        const UIRect r = text.rectTransform()->Rect();
        const int style = static_cast<int>(text.fontStyle);
        // Rasterised at the size the canvas shows it, so it is sharp at any resolution.
        const int px = std::clamp(static_cast<int>(std::lround(text.fontSize * canvasScale)), 4, 256);
        // A font size of 20 on a canvas scaled by 1.5 is rasterised at 30 pixels, so k is 2/3 and
        // an advance of 15 pixels becomes 10 units. Where the clamp changes px, k makes up for it
        // and the text keeps its size.
        const float k = static_cast<float>(text.fontSize) / static_cast<float>(px);  // local units per pixel
        const UiFontMetrics m = st.font.Metrics(style, px);
        // The limit is in rasterised pixels, like the advances. The small excess keeps a text
        // exactly as wide as its box from wrapping through float rounding.
        BreakLines(text, style, px, r.width / k + 0.01f);
        const float lineHeight = (m.ascent - m.descent + m.lineGap) * k * text.lineSpacing;
        // The last line counts without its line gap: three lines take two line heights plus one
        // ascent-to-descent height.
        const float block = lineHeight * static_cast<float>(st.lines.size() - 1) + (m.ascent - m.descent) * k;
        const int a = static_cast<int>(text.alignment);
        // The value counts row by row: 5 is row 1, column 2, so middle right.
        const int row = a / 3, column = a % 3;  // row 0 upper, 1 middle, 2 lower; column 0 left
        // The upper edge of the block. In the middle row, a height of 100 and a block of 40 put it
        // 70 above the bottom, with 30 free above and below; a block taller than the box sticks
        // out equally at both ends.
        const float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + block) * 0.5f : r.y + block;
        // Sharp glyphs want whole pixels: snap when the element is drawn 1:1 on an overlay.
        const bool snap = !camera && std::fabs(toWorld[0][0] * k - 1) < 1e-3f && std::fabs(toWorld[1][1] * k - 1) < 1e-3f &&
                          toWorld[0][1] == 0 && toWorld[1][0] == 0;
        float baseline = top - m.ascent * k;
        const std::string& s = text.text;
        for (const UiTextLine& line : st.lines) {
            const float w = line.width * k;
            float pen = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) * 0.5f : r.x + r.width - w;
            char32_t prev = 0;
            for (size_t i = line.begin; i < line.end;) {
                const char32_t cp = NextCodepoint(s, i);
                if (cp == U'\r') continue;
                const UiGlyph* g = st.font.Glyph(style, px, cp, st.packer, st.atlas);
                if (!g) {
                    // The glyph is left out of this frame without moving the pen. Paint sees the
                    // flag after the last canvas and frees the glyph space, so a later frame can
                    // draw it.
                    st.atlasFull = true;
                    continue;
                }
                if (prev) pen += st.font.Kerning(style, px, prev, cp) * k;
                if (g->region.width > 0) {
                    const float gx = pen + g->x0 * k, gy = baseline + g->y0 * k;
                    Quad(gx, gy, gx + g->region.width * k, gy + g->region.height * k, g->region.u0, g->region.v0,
                         g->region.u1, g->region.v1, text.color, alpha, snap);
                }
                pen += g->advance * k;
                prev = cp;
            }
            // y runs up, so the next line lies at a smaller y.
            baseline -= lineHeight;
        }
    }

    // For points already in world space, unlike ToScreen, which applies toWorld first.
    Vec2 WorldToScreen(const Vec3& w) const {
        if (!camera) return {w.x, w.y};
        const Vec3 s = camera->WorldToScreenPoint(w);
        return {s.x, s.y};
    }

    // The UI's pictures for the effect's sprites; a square is the plain white.
    const AtlasRegion& ParticleTexture(const std::string& sprite) {
        const char* name = sprite == "Soft" ? "glow" : sprite == "Circle" ? "circle" : sprite == "Ring" ? "ring" : nullptr;
        const UiSprite* s = name ? st.sprites.Find(name) : nullptr;
        // Names without a picture, and pictures missing from the sheet, end up as the white square
        // as well.
        return s ? s->region : st.sprites.White();
    }

    void DrawParticles(const ParticleSystem& effect, float groupAlpha) {
        if (effect.ParticleCount() == 0) return;
        const AtlasRegion& tex = ParticleTexture(effect.sprite);
        // Facing the screen: the canvas's own right and up.
        const Mat4 m = effect.transform().LocalToWorld();
        // The first two columns are the object's axes in world space. Normalising drops its scale,
        // so SizeOf alone sets a particle's size; an axis scaled to zero cannot be normalised and
        // gets the default direction.
        const Vec3 x(m[0]), y(m[1]);
        const Vec3 right = glm::length(x) > 0 ? glm::normalize(x) : math::Right;
        const Vec3 up = glm::length(y) > 0 ? glm::normalize(y) : math::Up;
        const bool spins = effect.spinSpeed != 0;
        for (int i = 0; i < effect.ParticleCount(); ++i) {
            const Particle& p = effect.GetParticle(i);
            const float half = effect.SizeOf(p) * 0.5f;
            const float a = spins ? effect.AngleOf(p) : 0.0f, c = std::cos(a) * half, s = std::sin(a) * half;
            // Half the quad's side along its own right and up. At 90 degrees c is 0 and s is half,
            // so du points up and dv left: a quarter turn counter-clockwise. The corners are the
            // four sums of plus or minus du and dv.
            const Vec3 du = right * c + up * s, dv = up * c - right * s;
            const Color colour = effect.ColorOf(p);
            const uint8_t r = PainterByte(colour.r), g = PainterByte(colour.g), b = PainterByte(colour.b);
            const uint8_t alpha = PainterByte(colour.a * groupAlpha);
            const uint32_t base = static_cast<uint32_t>(out.vertices.size());
            Vertex(WorldToScreen(p.position - du - dv), tex.u0, tex.v1, r, g, b, alpha);
            Vertex(WorldToScreen(p.position - du + dv), tex.u0, tex.v0, r, g, b, alpha);
            Vertex(WorldToScreen(p.position + du + dv), tex.u1, tex.v0, r, g, b, alpha);
            Vertex(WorldToScreen(p.position + du - dv), tex.u1, tex.v1, r, g, b, alpha);
            for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + k);
        }
    }

    // Draws an object, then its children in order, so children cover their parent and later
    // siblings cover earlier ones. An inactive object ends the walk for its whole subtree, which
    // is why ActiveSelf is enough here.
    void Visit(GameObject& o, float groupAlpha) {
        if (!o.Alive() || !o.ActiveSelf()) return;
        // Groups are gathered before anything is drawn, so their place among the components does
        // not matter. A group of 0.5 under 0.5 gives 0.25, or 0.5 if it ignores its parents.
        // groupAlpha is this call's copy, so siblings are not affected.
        for (const auto& c : o.Components()) {
            if (!c->Alive() || !c->Enabled()) continue;
            if (const auto* group = dynamic_cast<const CanvasGroup*>(c.get()))
                groupAlpha = group->ignoreParentGroups ? group->alpha : groupAlpha * group->alpha;
        }
        bool placed = false;
        for (const auto& c : o.Components()) {
            if (!c->Alive() || !c->Enabled()) continue;
            if (const auto* effect = dynamic_cast<const ParticleSystem*>(c.get())) {
                DrawParticles(*effect, groupAlpha);
                continue;
            }
            const auto* graphic = dynamic_cast<const Graphic*>(c.get());
            if (!graphic || !graphic->rectTransform()) continue;
            const float alpha = graphic->color.a * groupAlpha;
            if (alpha <= 0) continue;
            // The matrix is computed only for objects that draw a graphic, once each. Children
            // overwrite toWorld, so they may be visited only after this object's own components.
            if (!placed) {
                toWorld = o.transform().LocalToWorld();
                placed = true;
            }
            if (const auto* image = dynamic_cast<const Image*>(graphic)) DrawImage(*image, alpha);
            else if (const auto* text = dynamic_cast<const Text*>(graphic)) DrawText(*text, alpha);
        }
        for (Transform* child : o.transform().Children()) Visit(child->gameObject(), groupAlpha);
    }
};

}  // namespace

UiPainter::UiPainter() : state_(std::make_unique<State>()) {
    State& st = *state_;
    // The order matters: the atlas gets its size, the sprites are placed, and only then is the
    // mark taken, so that a later rewind cannot give away the sprites' room.
    st.packer.Reset(kUiAtlasSize, kUiAtlasSize);
    if (!st.sprites.Build(st.packer, st.atlas)) Log::Error("UI: the sprites do not fit the atlas");
    st.glyphSpace = st.packer.Position();
    const Result<> font = st.font.Load();
    // A missing font is not fatal: images and particles are still painted, and the text paths
    // return early.
    st.fontLoaded = font.Ok();
    if (!st.fontLoaded) Log::Error("UI: " + font.Message() + "; texts are not drawn");
    st.canvases.reserve(16);
    st.lines.reserve(32);
}

UiPainter::~UiPainter() = default;

// Appends to the batch, whereas Paint clears it: with a shared batch, call this after Paint. (x,
// y) is the lower-left corner of the backing, in pixels.
void UiPainter::PaintLabel(std::string_view text, float x, float y, int px, UiBatch& out) {
    State& st = *state_;
    if (text.empty() || px <= 0 || !st.fontLoaded) return;
    constexpr int style = 0;
    const UiFontMetrics m = st.font.Metrics(style, px);
    const float lineHeight = std::round(m.ascent - m.descent + m.lineGap);
    // Measured first, for the backing.
    int lineCount = 1;
    float widest = 0, width = 0;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodepoint(text, i);
        if (cp == U'\n') {
            ++lineCount;
            width = 0;
            continue;
        }
        if (const UiGlyph* g = st.font.Glyph(style, px, cp, st.packer, st.atlas)) width += g->advance;
        // The widest line so far; width starts again at each line feed.
        widest = std::max(widest, width);
    }
    // No camera and an identity matrix, so the coordinates below are screen pixels.
    PaintWalk walk{st, out, nullptr, 1.0f};
    const float pad = std::round(px * 0.35f);
    const float height = lineHeight * static_cast<float>(lineCount - 1) + (m.ascent - m.descent);
    const AtlasRegion& white = st.sprites.White();
    // Comes before the glyphs so that they lie on top of it.
    walk.Quad(x, y, x + widest + 2 * pad, y + height + 2 * pad, white.u0, white.v0, white.u1, white.v1, Color{0, 0, 0, 1}, 0.55f);
    const Color ink{1, 1, 1, 1};
    // The first line's baseline, one ascent below the top of the text; the lines below follow
    // downwards from here.
    float baseline = std::round(y + pad + height - m.ascent);
    float pen = x + pad;
    for (size_t i = 0; i < text.size();) {
        const char32_t cp = NextCodepoint(text, i);
        if (cp == U'\n') {
            baseline -= lineHeight;
            pen = x + pad;
            continue;
        }
        const UiGlyph* g = st.font.Glyph(style, px, cp, st.packer, st.atlas);
        if (!g) {
            st.atlasFull = true;
            continue;
        }
        if (g->region.width > 0) {
            // The glyphs are drawn at the size they were rasterised, so no unit conversion is
            // needed as in DrawText.
            const float gx = pen + g->x0, gy = baseline + g->y0;
            walk.Quad(gx, gy, gx + g->region.width, gy + g->region.height, g->region.u0, g->region.v0, g->region.u1, g->region.v1, ink,
                      1.0f, true);
        }
        pen += g->advance;
    }
}

const UiAtlas& UiPainter::Atlas() const { return state_->atlas; }

// Empties the range of changed rows, so the caller must have taken those pixels first.
void UiPainter::AtlasTaken() { state_->atlas.changedTop = state_->atlas.changedBottom = 0; }

void UiPainter::Paint(World& world, int screenW, int screenH, UiBatch& out) {
    State& st = *state_;
    out.vertices.clear();
    out.indices.clear();
    std::vector<Canvas*>& canvases = st.canvases;
    Canvas::EnabledCanvases(&world, canvases);
    // Nested canvases are dropped from the list because the walk from their root reaches them as
    // children; keeping them would paint them twice.
    std::erase_if(canvases, [](Canvas* c) { return !c->IsRootCanvas() || !c->gameObject().ActiveInHierarchy(); });
    // Insertion sort on (layer, sorting order): stable, so enabling order breaks ties.
    auto before = [](const Canvas* a, const Canvas* b) {
        if (PainterLayer(*a) != PainterLayer(*b)) return PainterLayer(*a) < PainterLayer(*b);
        return a->sortingOrder < b->sortingOrder;
    };
    for (size_t i = 1; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        size_t j = i;
        // Moves on only past canvases that strictly belong after c, so equals keep their order:
        // sorting orders 0, 5, 0 become first, third, second.
        for (; j > 0 && before(c, canvases[j - 1]); --j) canvases[j] = canvases[j - 1];
        canvases[j] = c;
    }
    for (Canvas* canvas : canvases) {
        // Brings the layout up to date before the walk reads rectangles and matrices.
        canvas->RefreshLayout(false);
        const IScreenCamera* camera = canvas->EventCamera();
        if (!camera && canvas->renderMode == RenderMode::WorldSpace) camera = Camera::Main();
        // Without a camera only an overlay can be mapped to pixels, so other canvases are skipped.
        if (canvas->renderMode != RenderMode::ScreenSpaceOverlay && !camera) continue;
        const Transform* parent = canvas->transform().Parent();
        // Starts with the groups above the canvas. Those on the canvas itself are applied by Visit
        // and would count twice if included here.
        const float alpha = parent ? CanvasGroup::EffectOn(parent->gameObject()).alpha : 1.0f;
        PaintWalk walk{st, out, camera, canvas->ScaleFactor()};
        walk.Visit(canvas->gameObject(), alpha);
    }
    // Waits until all canvases are painted, because their quads hold atlas coordinates and new
    // glyphs drawn into freed room would replace the pixels they show. Cache and packer are reset
    // together: a glyph still cached after the rewind would point at room given to another.
    if (st.atlasFull) {
        // Sizes no longer shown (after resizes) filled the atlas: draw the glyphs anew.
        st.atlasFull = false;
        st.font.ForgetGlyphs();
        st.packer.Rewind(st.glyphSpace);
        ++st.atlas.version;
    }
    (void)screenW;
    (void)screenH;
}

}  // namespace lf
