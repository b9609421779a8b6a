// The page's UI font is the desktop's cut down to the game's characters: what it keeps must draw
// exactly as the whole font does, and what it drops must draw the replacement glyph.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/render/ui_batch.h"
#include "platform/ui/ui_atlas_packer.h"
#include "platform/ui/ui_font.h"

namespace lf {
namespace {

constexpr int kPixels = 32;

struct DrawnGlyph {
    float advance = 0, x0 = 0, y0 = 0;
    int width = 0, height = 0;
    std::vector<uint8_t> coverage;  // the alpha of the glyph's pixels, row by row

    bool operator==(const DrawnGlyph&) const = default;
};

// A font with an atlas of its own, so each glyph's pixels can be read back.
class FontUnderTest {
public:
    explicit FontUnderTest(const std::string& directory) : packer_(atlas_) {
        packer_.Reset(2048, 2048);
        const Result<> loaded = font_.Load(directory);
        EXPECT_TRUE(loaded) << loaded.Message();
    }

    DrawnGlyph Draw(char32_t codepoint) {
        const UiGlyph* g = font_.Glyph(0, kPixels, codepoint, packer_, atlas_);
        if (!g) {
            ADD_FAILURE() << "no glyph for U+" << std::hex << static_cast<uint32_t>(codepoint);
            return {};
        }
        DrawnGlyph d{g->advance, g->x0, g->y0, g->region.width, g->region.height, {}};
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x)
                d.coverage.push_back(
                    atlas_.rgba[(static_cast<size_t>(g->region.y + y) * atlas_.width + g->region.x + x) * 4 + 3]);
        return d;
    }
    float Kerning(char32_t a, char32_t b) const { return font_.Kerning(0, kPixels, a, b); }

private:
    UiAtlas atlas_;
    UiAtlasPacker packer_;
    UiFont font_;
};

void AddCharacters(const std::string& text, std::set<char32_t>& found) {
    for (size_t i = 0; i < text.size();)
        if (const char32_t c = NextCodepoint(text, i); c > 0x7E) found.insert(c);
}

void AddStrings(const nlohmann::json& value, std::set<char32_t>& found) {
    if (value.is_string()) AddCharacters(value.get<std::string>(), found);
    if (value.is_object())
        for (const auto& [key, item] : value.items()) AddCharacters(key, found), AddStrings(item, found);
    if (value.is_array())
        for (const nlohmann::json& item : value) AddStrings(item, found);
}

// Every character the scenes and templates spell beyond ASCII, escapes ("\u266b") read.
std::set<char32_t> CharactersOfTheAssets() {
    std::set<char32_t> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(LASHFALL_SOURCE_ASSETS)) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        AddStrings(nlohmann::json::parse(in), found);
    }
    return found;
}

TEST(UiFontSubset, TheGamesCharactersDrawAndKernAsWithTheWholeFont) {
    FontUnderTest whole("/usr/share/fonts/truetype/dejavu");
    FontUnderTest cut(LASHFALL_SUBSET_FONT_DIR);
    std::set<char32_t> shown = CharactersOfTheAssets();
    ASSERT_TRUE(shown.count(U'♫')) << "the sound button's note, which the scene spells as an escape";
    for (char32_t c = 0x20; c <= 0x7E; ++c) shown.insert(c);
    // What texts commonly hold beyond the assets: Latin-1, dashes, quotes, the ellipsis, the
    // multiplication and minus signs, the euro.
    for (const char32_t c : {U'é', U'Ü', U'ß', U'ñ', U'–', U'—', U'’', U'“', U'…', U'×', U'−', U'€'}) shown.insert(c);
    for (const char32_t c : shown)
        EXPECT_EQ(cut.Draw(c), whole.Draw(c)) << "U+" << std::hex << static_cast<uint32_t>(c);
    const std::u32string pairs = U"AVTaToLTWAYoFAP.r,\"A";
    for (size_t i = 0; i + 1 < pairs.size(); ++i)
        EXPECT_EQ(cut.Kerning(pairs[i], pairs[i + 1]), whole.Kerning(pairs[i], pairs[i + 1]))
            << static_cast<char>(pairs[i]) << static_cast<char>(pairs[i + 1]);
    EXPECT_LT(whole.Kerning(U'A', U'V'), 0.0f) << "the pair the kerning check relies on lost its kerning";
}

TEST(UiFontSubset, ACharacterLeftOutDrawsTheReplacementGlyph) {
    FontUnderTest cut(LASHFALL_SUBSET_FONT_DIR);
    FontUnderTest whole("/usr/share/fonts/truetype/dejavu");
    const DrawnGlyph replacement = cut.Draw(0xFFFD);
    ASSERT_EQ(replacement, whole.Draw(0xFFFD));
    ASSERT_GT(replacement.width * replacement.height, 0);
    // Greek and Cyrillic are in the whole font, not in the cut; a CJK one is in neither.
    for (const char32_t c : {U'Ω', U'Ж', U'漢'})
        EXPECT_EQ(cut.Draw(c), replacement) << "U+" << std::hex << static_cast<uint32_t>(c);
    EXPECT_NE(whole.Draw(U'Ω'), replacement);
    // Cut, not copied: the whole font is some 760 kB.
    EXPECT_LT(std::filesystem::file_size(std::string(LASHFALL_SUBSET_FONT_DIR) + "/DejaVuSans.ttf"),
              std::filesystem::file_size("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf") / 10);
}

}  // namespace
}  // namespace lf
