/*
 * Start overwrites whatever value the reflected layer field held, so a setting made before then
 * does not last.
 */
#include "combat/apponent_detector.h"

#include "platform/core/field_traits.h"
#include "platform/core/layers.h"

namespace lf {

LF_REGISTER_COMPONENT(ApponentDetector)

void ApponentDetector::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("layer", layer);
}

void ApponentDetector::Start() { layer = LayerMaskOf({"Grabable"}); }

}  // namespace lf
