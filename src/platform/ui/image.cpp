/*
 * Registers Image and reflects its own fields after those of the base, with fillAmount ranged as a
 * fraction.
 */
#include "platform/ui/image.h"

namespace lf {

LF_REGISTER_COMPONENT(Image)

void Image::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("sprite", sprite);
    r.Field("type", type);
    r.Field("fillAmount", fillAmount, FieldRange::Fraction());
    r.Field("preserveAspect", preserveAspect);
}

}  // namespace lf
