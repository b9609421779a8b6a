#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

namespace lf {

float AnimationClip::LocalTime(double seconds) const {
    if (seconds <= 0) return 0;
    if (!loop) return static_cast<float>(std::min<double>(seconds, length));
    return static_cast<float>(std::fmod(seconds, static_cast<double>(length)));
}

Vec3 AnimationClip::SampleKeys(const std::vector<ClipKey>& keys, float t) const {
    const size_t n = keys.size();
    if (n == 0) return Vec3(0);
    if (n == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The segment [i, i + 1] that holds t (keys are few: a linear walk is the fastest search).
    size_t i = 0;
    while (i + 2 < n && keys[i + 1].time <= t) ++i;
    const ClipKey& a = keys[i];
    const ClipKey& b = keys[i + 1];
    const float span = b.time - a.time;
    const float u = span > 0 ? (t - a.time) / span : 1.0f;
    // Tangents from the neighbours; at the ends of a looping clip the neighbours wrap round
    // (its last key equals its first), at the ends of a one-shot clip the motion eases.
    auto tangent = [&](size_t k) -> Vec3 {
        const bool first = k == 0, last = k == n - 1;
        if ((first || last) && (!loop || n < 3)) return Vec3(0);
        const ClipKey& prev = first ? keys[n - 2] : keys[k - 1];
        const ClipKey& next = last ? keys[1] : keys[k + 1];
        const float prevTime = first ? prev.time - length : prev.time;
        const float nextTime = last ? next.time + length : next.time;
        const float dt = nextTime - prevTime;
        Vec3 m = dt > 0 ? (next.value - prev.value) / dt : Vec3(0);
        // Flat at a key that is a peak, a trough or a hold, so keyed extremes are exact and
        // held poses stay still (no overshoot).
        const Vec3& v = keys[k].value;
        for (int c = 0; c < 3; ++c)
            if ((v[c] - prev.value[c]) * (next.value[c] - v[c]) <= 0) m[c] = 0;
        return m;
    };
    const Vec3 ma = tangent(i) * span, mb = tangent(i + 1) * span;
    const float u2 = u * u, u3 = u2 * u;
    return a.value * (2 * u3 - 3 * u2 + 1) + ma * (u3 - 2 * u2 + u) + b.value * (-2 * u3 + 3 * u2) + mb * (u3 - u2);
}

void AnimationClip::Sample(float t, std::span<BoneOffset> out) const {
    for (const ClipTrack& track : tracks) {
        if (track.bone < 0 || static_cast<size_t>(track.bone) >= out.size()) continue;
        BoneOffset& o = out[static_cast<size_t>(track.bone)];
        o.rotation = track.rotation.empty() ? math::Identity() : math::Euler(SampleKeys(track.rotation, t));
        o.position = SampleKeys(track.position, t);
    }
}

}  // namespace lf
