#pragma once
// What the UI painter hands the renderer each frame: one batch of textured, coloured triangles
// in screen pixels (origin bottom left), drawn after the 3D scene with alpha blending and the
// painter's atlas as the only texture. Vertex colours are straight (not premultiplied) alpha.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace lf {

class World;

struct UiVertex {
    float x, y;  // screen pixels, origin bottom left
    float u, v;  // atlas coordinates, 0..1, v = 0 at the atlas's first row
    uint8_t r, g, b, a;
};

struct UiBatch {
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;  // triangles, three per face
};

// RGBA8, rows from the top; version grows whenever the pixels change, and the rows that changed
// since the renderer last took them are kept, so it uploads those rows alone (a new glyph is a
// strip of rows, not the whole 16 MB again).
struct UiAtlas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 0;
    int changedTop = 0, changedBottom = 0;  // rows [top, bottom) changed; empty when equal

    void Changed(int top, int bottom) {
        if (changedTop == changedBottom)
            changedTop = top, changedBottom = bottom;
        else
            changedTop = top < changedTop ? top : changedTop,
            changedBottom = bottom > changedBottom ? bottom : changedBottom;
        ++version;
    }
};

// Turns the enabled canvases of a world into one batch, back to front. Paint reuses the
// batch's capacity: steady frames allocate nothing.
class UiPainter {
public:
    UiPainter();
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    void Paint(World& world, int screenW, int screenH, UiBatch& out);
    // Appends lines of plain text on a dark backing, the block's lower-left corner at (x, y)
    // screen pixels and its glyphs `px` pixels high: a readout over the canvases, owned by no
    // scene (the --fps one).
    void PaintLabel(std::string_view text, float x, float y, int px, UiBatch& out);
    const UiAtlas& Atlas() const;
    // The renderer has the atlas's pixels as they are now: the changed rows start afresh.
    void AtlasTaken();

    struct State;  // internal: the atlas, the sprites, the font and the scratch lists

private:
    std::unique_ptr<State> state_;
};

}  // namespace lf
