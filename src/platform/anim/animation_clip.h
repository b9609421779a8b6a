#pragma once
// One animation clip: per bone, keyed turns and shifts relative to the bone's bind pose, and
// events that call methods by name at set times. Clips are data (assets/animation, see
// docs/animation.md); an AnimatorController owns them.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace lf {

// A bone's offset from its bind pose: turned by `rotation` about its pivot, then shifted.
struct BoneOffset {
    Quat rotation{1, 0, 0, 0};
    Vec3 position{0};
};

struct ClipKey {
    float time = 0;
    Vec3 value{0};  // Euler degrees (applied Z, X, Y) for turns, metres for shifts
    // The curve's tangents at the two ends of the segment from this key to the next, scaled by
    // the segment's span; worked out once by AnimationClip::Prepare.
    Vec3 leave{0};
    Vec3 arrive{0};
};

struct ClipTrack {
    int bone = -1;                  // index into the controller's skeleton
    std::vector<ClipKey> rotation;  // empty: no turn
    std::vector<ClipKey> position;  // empty: no shift
};

struct ClipEvent {
    float time = 0;
    int method = -1;  // index into the controller's event method names
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<ClipTrack> tracks;
    std::vector<ClipEvent> events;  // in time order

    // Works out the keys' tangents; call once the keys, `loop` and `length` are set (the reader
    // does), and again whenever they change.
    void Prepare();
    // The clip's own time for `seconds` since it began: wrapped when it loops, held at its
    // end when it does not.
    float LocalTime(double seconds) const;
    // Writes the offset of every bone that has a track at clip time `t` into `out` (indexed by
    // bone); bones without a track are left as they are. `hints` (two per track, or empty) keep
    // where each track's keys were found, so a player whose time runs forward skips the search;
    // any hint gives the same pose.
    void Sample(float t, std::span<BoneOffset> out, std::span<std::uint32_t> hints = {}) const;
    // Smooth (Catmull-Rom, flat at peaks, troughs and holds) through prepared keys; a looping
    // clip's keys wrap round. `hint`, when given, is where the search starts (when it lies at or
    // before `t`) and receives the segment found.
    static Vec3 SampleKeys(const std::vector<ClipKey>& keys, float t, std::uint32_t* hint = nullptr);
    // math::Euler, bit for bit, without working out the sine and cosine of zero angles (most
    // keyed turns are about one or two axes).
    static Quat KeyedTurn(const Vec3& degrees);
};

}  // namespace lf
