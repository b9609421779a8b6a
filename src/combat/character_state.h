#pragma once
// The one state set shared by every catchable body: player, opponents, bosses and props.
#include <cstdint>

#include "platform/core/field_traits.h"

namespace lf {

enum class CharacterState : std::int32_t {
    Normal = 0,           // free: walks, and only from here may a release start an attack
    Throw = 1,            // lashed at nothing, or caught by a blast
    GrabbedOpponent = 2,  // a holder: catching, holding or swinging its captive
    IsGrabbed = 3,        // a captive: caught by a whip or held by a finger
    Ragdoll = 4,          // let go or thrown, flying limp until it lands and recovers
};

// The state's name, for log lines such as "PlayerState: Normal".
inline const char* CharacterStateName(CharacterState state) {
    switch (state) {
        case CharacterState::Normal: return "Normal";
        case CharacterState::Throw: return "Throw";
        case CharacterState::GrabbedOpponent: return "GrabbedOpponent";
        case CharacterState::IsGrabbed: return "IsGrabbed";
        case CharacterState::Ragdoll: return "Ragdoll";
    }
    return "Unknown";
}

}  // namespace lf

LF_ENUM_NAMES(lf::CharacterState, "Normal", "Throw", "GrabbedOpponent", "IsGrabbed", "Ragdoll")
