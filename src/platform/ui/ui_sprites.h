#pragma once
// The game's own UI pictures, drawn by code into the UI atlas at start-up: rounded panels and
// buttons, circles, the joystick's base and knob, the coin, the gem, the skull, the hint hand,
// the reward needle and arrows. Image.sprite names them; an unknown name draws a plain
// rectangle (and is reported once).
//
// Sprites with rounded corners ("panel_round", "button_round") keep their corners at any size:
// they are drawn nine-sliced whatever the image's type, the corners `border` canvas units wide.
#include <string_view>

#include "platform/ui/ui_atlas_packer.h"

namespace lf {

struct UiSprite {
    const char* name = "";
    AtlasRegion region;
    float border = 0;        // canvas units of each corner when sliced; 0 for stretched sprites
    float borderPixels = 0;  // the same corner in atlas pixels
};

class UiSpriteSheet {
public:
    // Draws every sprite into the atlas; false when it does not fit.
    [[nodiscard]] bool Build(UiAtlasPacker& packer, UiAtlas& atlas);
    // Null for a name that names no sprite.
    const UiSprite* Find(std::string_view name) const;
    // An opaque white texel, for plain rectangles and untextured shapes.
    const AtlasRegion& White() const { return white_; }

    static constexpr int kCount = 17;
    const UiSprite* begin() const { return sprites_; }
    const UiSprite* end() const { return sprites_ + count_; }

private:
    UiSprite sprites_[kCount];
    int count_ = 0;
    AtlasRegion white_;
};

}  // namespace lf
