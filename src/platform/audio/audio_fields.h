/*
 * Stores a clip pointer in JSON as the clip's name and finds the pointer again by looking that
 * name up. Clips must therefore be registered before a scene that names them is read.
 */
#pragma once
// Clip fields in scene files: the clip's name, or null for none.
//   "win": "Win", "whip": ["Whip1", "Whip2"]
#include "platform/audio/audio_clip.h"
#include "platform/core/field_traits.h"

namespace lf {

template <>
struct FieldTraits<const AudioClip*> {
    static constexpr const char* name = "clip";
    static nlohmann::json Write(const AudioClip* const& clip, const PathContext&) {
        return clip ? nlohmann::json(clip->Name()) : nlohmann::json(nullptr);
    }
    static Result<> Read(const nlohmann::json& j, const AudioClip*& clip, const PathContext&) {
        if (j.is_null()) {
            clip = nullptr;
            return {};
        }
        if (!j.is_string()) return detail::Expected("a clip name or null", j);
        const AudioClip* found = AudioClips::Find(j.get<std::string>());
        // An unknown name leaves the field as it was, and the message lists the registered names
        // in sorted order.
        if (!found) {
            std::string names;
            for (const std::string& n : AudioClips::Names()) names += (names.empty() ? "" : ", ") + n;
            return Failure("no clip named \"" + j.get<std::string>() + "\" (clips: " + names + ")");
        }
        // The field only borrows the clip; the table owns it.
        clip = found;
        return {};
    }
};

}  // namespace lf
