/*
 * Sets `layer` to the "Grabable" mask at start, so whatever value it held before is lost.
 */
#include "combat/opponent_detector.h"

#include "platform/core/field_traits.h"
#include "platform/core/layers.h"

namespace lf {

LF_REGISTER_COMPONENT(OpponentDetector)

void OpponentDetector::Reflect(Reflector& r) {
    Super::Reflect(r);
    r.Field("layer", layer);
}

void OpponentDetector::Start() { layer = LayerMaskOf({"Grabable"}); }

}  // namespace lf
