/*
 * Registers TestCharacter as a component type; the header holds its whole behaviour.
 */
#include "flow/test_character.h"

namespace lf::testing {
LF_REGISTER_COMPONENT(TestCharacter)
}  // namespace lf::testing
