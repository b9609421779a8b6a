/*
 * Registers the label component and reflects its fields after the base class's, with fontSize
 * bounded below at zero.
 */
#include "platform/ui/text.h"

namespace lf {

LF_REGISTER_COMPONENT(Text)

void Text::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("text", text);
    r.Field("fontSize", fontSize, FieldRange::AtLeast(0));
    r.Field("fontStyle", fontStyle);
    r.Field("alignment", alignment);
    r.Field("lineSpacing", lineSpacing);
}

}  // namespace lf
