#pragma once
// Places rectangles into the UI atlas on shelves (rows of the height of their tallest entry),
// one pixel apart so bilinear filtering never bleeds one entry into the next.
#include <cstdint>

#include "platform/render/ui_batch.h"

namespace lf {

// A rectangle of the atlas in pixels and in texture coordinates (v grows downwards, row 0 first).
struct AtlasRegion {
    int x = 0, y = 0, width = 0, height = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class UiAtlasPacker {
public:
    explicit UiAtlasPacker(UiAtlas& atlas) : atlas_(atlas) {}
    // Clears the atlas to transparent at this size.
    void Reset(int width, int height);
    // False when the atlas is full.
    [[nodiscard]] bool Allocate(int width, int height, AtlasRegion& out);
    // What is placed so far; Rewind forgets everything placed after it (the pixels stay until
    // overwritten).
    struct Mark {
        int shelfY = 0, shelfX = 0, shelfHeight = 0;
    };
    Mark Position() const { return {shelfY_, shelfX_, shelfHeight_}; }
    void Rewind(const Mark& mark);

private:
    UiAtlas& atlas_;
    int shelfY_ = 1, shelfX_ = 1, shelfHeight_ = 0;
};

}  // namespace lf
