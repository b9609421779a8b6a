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

    // The clip's own time for `seconds` since it began: wrapped when it loops, held at its
    // end when it does not.
    float LocalTime(double seconds) const;
    // Writes the offset of every bone that has a track at clip time `t` into `out` (indexed by
    // bone); bones without a track are left as they are.
    void Sample(float t, std::span<BoneOffset> out) const;
    // Smooth (Catmull-Rom, flat at peaks, troughs and holds) through the keys; a looping
    // clip's keys wrap round.
    Vec3 SampleKeys(const std::vector<ClipKey>& keys, float t) const;
};

}  // namespace lf
