#pragma once
// A sprite drawn over the element's rectangle, tinted by color. An empty sprite name draws a
// plain rectangle of the colour.
#include <string>

#include "platform/core/field_traits.h"
#include "platform/ui/graphic.h"

namespace lf {

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
    LF_COMPONENT(Image, Graphic)
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    float fillAmount = 1;  // Filled: the shown fraction, 0..1
    bool preserveAspect = false;

    void Reflect(Reflector& r) override;
};

}  // namespace lf

LF_ENUM_NAMES(lf::ImageType, "Simple", "Sliced", "Filled")
