#pragma once
// Text for the UI atlas: DejaVu Sans (of fonts-dejavu-core) in four styles, rasterised with
// stb_truetype at the pixel size the screen needs, each glyph once, into the atlas. A glyph
// seen for the first time is drawn then; steady frames find every glyph cached and allocate
// nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/result.h"
#include "platform/ui/ui_atlas_packer.h"

namespace lf {

struct UiGlyph {
    AtlasRegion region;         // empty for blanks
    float x0 = 0, y0 = 0;       // the bitmap's lower-left corner from the pen, pixels, y up
    float advance = 0;          // pixels
};

struct UiFontMetrics {
    float ascent = 0, descent = 0, lineGap = 0;  // pixels at the asked size; descent negative
};

class UiFont {
public:
    UiFont();
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    // Reads the font files; a failure says which file was looked for where. `directory` empty
    // means the standard places (LASHFALL_FONT_DIR first, then the system's DejaVu folder).
    Result<> Load(const std::string& directory = "");
    bool Loaded(int style) const;

    // Styles: 0 normal, 1 bold, 2 italic, 3 bold italic (FontStyle's order). A missing style
    // falls back to the normal one.
    UiFontMetrics Metrics(int style, int pixelSize) const;
    // The glyph of a code point at a pixel size, drawn into the atlas when new. Null when the
    // atlas is full or no font is loaded.
    const UiGlyph* Glyph(int style, int pixelSize, char32_t codepoint, UiAtlasPacker& packer, UiAtlas& atlas);
    float Kerning(int style, int pixelSize, char32_t a, char32_t b) const;
    // Forgets every glyph (the atlas space they used is handed back by the caller).
    void ForgetGlyphs();
    size_t CachedGlyphs() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes the next code point of UTF-8 text at `i`, advancing it; malformed bytes read as
// U+FFFD, one byte each.
char32_t NextCodepoint(std::string_view text, size_t& i);

}  // namespace lf
