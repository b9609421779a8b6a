#pragma once
// Marks a part of a character that can be struck. No behaviour.
#include "platform/core/component.h"

namespace lf {

class CharacterHit : public Component {
    LF_COMPONENT(CharacterHit, Component)
};

}  // namespace lf
