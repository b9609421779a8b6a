/*
 * Turns code points into atlas rectangles and pen metrics. Load reads the faces and has to succeed
 * before glyphs can be had; Glyph then looks in a cache keyed by style, size and code point, and
 * on a miss asks the packer for room, rasterises and stores the result. Metrics and Kerning read
 * the same faces with the same scale, so their pixels agree with the glyphs'. NextCodepoint stands
 * apart and feeds callers that walk UTF-8 text.
 */
#include "platform/ui/ui_font.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace lf {

namespace {
const char* const kFontFiles[4] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
                                   "DejaVuSans-BoldOblique.ttf"};

// Packs style from bit 56, size from bit 32 and the code point below: style 1, size 32 and 'A'
// give 0x0100002000000041.
uint64_t GlyphKey(int style, int pixelSize, char32_t cp) {
    return (static_cast<uint64_t>(style) << 56) | (static_cast<uint64_t>(pixelSize) << 32) | cp;
}
}  // namespace

struct UiFont::Impl {
    struct Face {
        // stb's info points into these bytes and does not copy them, so they must stay unchanged
        // while the face is in use.
        std::vector<unsigned char> data;
        stbtt_fontinfo info{};
        bool loaded = false;
    };
    Face faces[4];
    std::unordered_map<uint64_t, UiGlyph> glyphs;
    std::vector<unsigned char> scratch;

    const Face* FaceFor(int style) const {
        if (style >= 0 && style < 4 && faces[style].loaded) return &faces[style];
        return faces[0].loaded ? &faces[0] : nullptr;
    }
    static float Scale(const Face& f, int pixelSize) {
        return stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(pixelSize));
    }
};

UiFont::UiFont() : impl_(std::make_unique<Impl>()) { impl_->glyphs.reserve(1024); }
UiFont::~UiFont() = default;

Result<> UiFont::Load(const std::string& directory) {
    std::vector<std::string> dirs;
    if (!directory.empty()) {
        dirs.push_back(directory);
    } else {
        if (const char* env = std::getenv("LASHFALL_FONT_DIR"); env && *env) dirs.emplace_back(env);
        dirs.emplace_back("/usr/share/fonts/truetype/dejavu");
        dirs.emplace_back("/usr/local/share/fonts/truetype/dejavu");
    }
    for (int style = 0; style < 4; ++style) {
        Impl::Face& face = impl_->faces[style];
        face.loaded = false;
        for (const std::string& dir : dirs) {
            std::ifstream in(dir + "/" + kFontFiles[style], std::ios::binary);
            if (!in) continue;
            face.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (!face.data.empty() && stbtt_InitFont(&face.info, face.data.data(), stbtt_GetFontOffsetForIndex(face.data.data(), 0))) {
                face.loaded = true;
                break;
            }
        }
    }
    // Cached glyphs were drawn from the previous faces. Clearing them also ends the life of every
    // UiGlyph pointer handed out before.
    impl_->glyphs.clear();
    // Only the normal face is required, since the other styles fall back to it.
    if (!impl_->faces[0].loaded) {
        std::string where;
        for (const std::string& d : dirs) where += (where.empty() ? "" : ", ") + d;
        return Failure(std::string("no usable ") + kFontFiles[0] + " in " + where + " (install fonts-dejavu-core)");
    }
    return {};
}

bool UiFont::Loaded(int style) const { return style >= 0 && style < 4 && impl_->faces[style].loaded; }

UiFontMetrics UiFont::Metrics(int style, int pixelSize) const {
    const Impl::Face* f = impl_->FaceFor(style);
    if (!f) return {};
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
    const float s = Impl::Scale(*f, pixelSize);
    return {ascent * s, descent * s, gap * s};
}

const UiGlyph* UiFont::Glyph(int style, int pixelSize, char32_t codepoint, UiAtlasPacker& packer, UiAtlas& atlas) {
    const Impl::Face* f = impl_->FaceFor(style);
    if (!f) return nullptr;
    // A style without a face of its own is cached as style 0, so it shares the normal glyphs and
    // takes no second place in the atlas.
    if (style < 0 || style > 3 || !impl_->faces[style].loaded) style = 0;
    const uint64_t key = GlyphKey(style, pixelSize, codepoint);
    if (auto it = impl_->glyphs.find(key); it != impl_->glyphs.end()) return &it->second;

    int index = stbtt_FindGlyphIndex(&f->info, static_cast<int>(codepoint));
    // Index 0 means the font lacks the character. The replacement character stands in, and if that
    // is missing too, the font's own glyph 0 is drawn.
    if (index == 0 && codepoint != U'?') index = stbtt_FindGlyphIndex(&f->info, 0xFFFD);
    const float s = Impl::Scale(*f, pixelSize);
    UiGlyph g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&f->info, index, &advance, &bearing);
    g.advance = advance * s;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&f->info, index, s, s, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
        // Nothing is cached on this path, so a later call tries again once there is room.
        if (!packer.Allocate(w, h, g.region)) return nullptr;
        impl_->scratch.resize(static_cast<size_t>(w * h));
        stbtt_MakeGlyphBitmap(&f->info, impl_->scratch.data(), w, h, w, s, s, index);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint8_t* d = &atlas.rgba[(static_cast<size_t>(g.region.y + y) * atlas.width + g.region.x + x) * 4];
                // White with the coverage in alpha, so the vertex colour alone tints the glyph.
                d[0] = d[1] = d[2] = 255;
                d[3] = impl_->scratch[static_cast<size_t>(y * w + x)];
            }
        atlas.Changed(g.region.y, g.region.y + h);
        // stb's boxes run y down from the baseline; ours run up.
        g.x0 = static_cast<float>(x0);
        // A box from y0 = -12 to y1 = 3 hangs 3 pixels below the baseline, so its lower edge
        // becomes -3.
        g.y0 = static_cast<float>(-y1);
    }
    // Map entries keep their address when the table grows, so the pointer holds until the glyphs
    // are cleared.
    return &impl_->glyphs.emplace(key, g).first->second;
}

float UiFont::Kerning(int style, int pixelSize, char32_t a, char32_t b) const {
    const Impl::Face* f = impl_->FaceFor(style);
    if (!f) return 0;
    return stbtt_GetCodepointKernAdvance(&f->info, static_cast<int>(a), static_cast<int>(b)) * Impl::Scale(*f, pixelSize);
}

void UiFont::ForgetGlyphs() { impl_->glyphs.clear(); }
size_t UiFont::CachedGlyphs() const { return impl_->glyphs.size(); }

// Needs i < text.size(). Each path advances i by at least one, so a loop over the text ends even
// on malformed bytes.
char32_t NextCodepoint(std::string_view text, size_t& i) {
    const auto b0 = static_cast<unsigned char>(text[i]);
    auto cont = [&](size_t k) { return k < text.size() && (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; };
    auto at = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(text[k]) & 0x3F); };
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    // Lead bytes C0 and C1 could only spell ASCII in two bytes, so they count as malformed.
    if ((b0 & 0xE0) == 0xC0 && b0 >= 0xC2 && cont(i + 1)) {
        const char32_t cp = (static_cast<char32_t>(b0 & 0x1F) << 6) | at(i + 1);
        i += 2;
        return cp;
    }
    if ((b0 & 0xF0) == 0xE0 && cont(i + 1) && cont(i + 2)) {
        const char32_t cp = (static_cast<char32_t>(b0 & 0x0F) << 12) | (at(i + 1) << 6) | at(i + 2);
        // Refuses overlong forms and surrogates. E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC and
        // passes.
        if (cp >= 0x800 && (cp < 0xD800 || cp > 0xDFFF)) {
            i += 3;
            return cp;
        }
    }
    if ((b0 & 0xF8) == 0xF0 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        const char32_t cp = (static_cast<char32_t>(b0 & 0x07) << 18) | (at(i + 1) << 12) | (at(i + 2) << 6) | at(i + 3);
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            i += 4;
            return cp;
        }
    }
    ++i;
    return 0xFFFD;
}

}  // namespace lf
