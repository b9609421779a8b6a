#include "combat/character_hit.h"

namespace lf {

LF_REGISTER_COMPONENT(CharacterHit)

}  // namespace lf
