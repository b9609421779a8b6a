/*
 * Fills shelves left to right from row 0 on, keeping only a cursor and the current shelf's height.
 * Reset has to size the atlas before the first Allocate.
 */
#include "platform/ui/ui_atlas_packer.h"

#include <algorithm>

namespace lf {

void UiAtlasPacker::Reset(int width, int height) {
    atlas_.width = width;
    atlas_.height = height;
    atlas_.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    atlas_.Changed(0, height);
    shelfY_ = 1;
    shelfX_ = 1;
    shelfHeight_ = 0;
}

bool UiAtlasPacker::Allocate(int width, int height, AtlasRegion& out) {
    // One pixel stays free on either side: an atlas 2048 wide takes entries up to 2046.
    if (width <= 0 || height <= 0 || width + 2 > atlas_.width) return false;
    if (shelfX_ + width + 1 > atlas_.width) {
        // The next shelf starts one pixel past the tallest entry: after a shelf at row 1 with
        // height 20 comes row 22.
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 1;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + 1 > atlas_.height) return false;
    out.x = shelfX_;
    out.y = shelfY_;
    out.width = width;
    out.height = height;
    const float w = static_cast<float>(atlas_.width), h = static_cast<float>(atlas_.height);
    out.u0 = static_cast<float>(out.x) / w;
    out.v0 = static_cast<float>(out.y) / h;
    out.u1 = static_cast<float>(out.x + width) / w;
    out.v1 = static_cast<float>(out.y + height) / h;
    shelfX_ += width + 1;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

void UiAtlasPacker::Rewind(const Mark& mark) {
    shelfY_ = mark.shelfY;
    shelfX_ = mark.shelfX;
    shelfHeight_ = mark.shelfHeight;
}

}  // namespace lf
