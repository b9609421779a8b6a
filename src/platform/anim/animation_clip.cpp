#include "platform/anim/animation_clip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/std_compat.h"

namespace lf {

namespace {

// The Hermite tangents of every segment, from the neighbours of its two keys; at the ends of a
// looping clip the neighbours wrap round (its last key equals its first), at the ends of a
// one-shot clip the motion eases.
void PrepareClipKeys(std::vector<ClipKey>& keys, bool loop, float length) {
    const size_t n = keys.size();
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
    for (size_t i = 0; i < n; ++i) {
        if (i + 1 >= n) {
            keys[i].leave = keys[i].arrive = Vec3(0);
            continue;
        }
        const float span = keys[i + 1].time - keys[i].time;
        keys[i].leave = tangent(i) * span;
        keys[i].arrive = tangent(i + 1) * span;
    }
}

// One axis' half of a turn, as glm::angleAxis makes it: the cosine and the sine of half the
// angle. A zero angle needs neither: its sine is itself (zero, with its sign) and its cosine 1.
void HalfTurn(float degrees, float& c, float& s) {
    const float half = degrees * math::Deg2Rad * 0.5f;
    if (half == 0) {
        c = 1;
        s = half;
        return;
    }
    ::sincosf(half, &s, &c);  // what the compiler makes of glm::angleAxis's sin and cos
}

bool AnimPositiveZero(float v) { return BitCast<std::uint32_t>(v) == 0; }

}  // namespace

void AnimationClip::Prepare() {
    for (ClipTrack& track : tracks) {
        PrepareClipKeys(track.rotation, loop, length);
        PrepareClipKeys(track.position, loop, length);
    }
}

float AnimationClip::LocalTime(double seconds) const {
    if (seconds <= 0) return 0;
    if (!loop) return static_cast<float>(std::min<double>(seconds, length));
    return static_cast<float>(std::fmod(seconds, static_cast<double>(length)));
}

Vec3 AnimationClip::SampleKeys(const std::vector<ClipKey>& keys, float t, std::uint32_t* hint) {
    const size_t n = keys.size();
    if (n == 0) return Vec3(0);
    if (n == 1 || t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The segment [i, i + 1] that holds t: the last key at or before t, short of the last key.
    size_t i = hint ? std::min<size_t>(*hint, n - 2) : 0;
    if (keys[i].time > t) i = 0;
    while (i + 2 < n && keys[i + 1].time <= t) ++i;
    if (hint) *hint = static_cast<std::uint32_t>(i);
    const ClipKey& a = keys[i];
    const ClipKey& b = keys[i + 1];
    const float span = b.time - a.time;
    const float u = span > 0 ? (t - a.time) / span : 1.0f;
    const float u2 = u * u, u3 = u2 * u;
    return a.value * (2 * u3 - 3 * u2 + 1) + a.leave * (u3 - 2 * u2 + u) + b.value * (-2 * u3 + 3 * u2) + a.arrive * (u3 - u2);
}

Quat AnimationClip::KeyedTurn(const Vec3& d) {
    // A turn about one axis alone (the other two angles +0): the products of the three half
    // turns come to the one half turn, every zero in it +0, as long as its sine and cosine are
    // not zero themselves.
    const bool noX = AnimPositiveZero(d.x), noY = AnimPositiveZero(d.y), noZ = AnimPositiveZero(d.z);
    if (noX + noY + noZ == 2) {
        float c, s;
        HalfTurn(noX ? (noY ? d.z : d.y) : d.x, c, s);
        if (c != 0 && s != 0) return Quat(c, Vec3(noX ? 0.0f : s, noY ? 0.0f : s, noZ ? 0.0f : s));
    }
    float cx, sx, cy, sy, cz, sz;
    HalfTurn(d.x, cx, sx);
    HalfTurn(d.y, cy, sy);
    HalfTurn(d.z, cz, sz);
    const Quat qx(cx, Vec3(1, 0, 0) * sx);
    const Quat qy(cy, Vec3(0, 1, 0) * sy);
    const Quat qz(cz, Vec3(0, 0, 1) * sz);
    return qy * qx * qz;
}

void AnimationClip::Sample(float t, std::span<BoneOffset> out, std::span<std::uint32_t> hints) const {
    const bool hinted = hints.size() >= 2 * tracks.size();
    for (size_t k = 0; k < tracks.size(); ++k) {
        const ClipTrack& track = tracks[k];
        if (track.bone < 0 || static_cast<size_t>(track.bone) >= out.size()) continue;
        BoneOffset& o = out[static_cast<size_t>(track.bone)];
        o.rotation = track.rotation.empty() ? math::Identity() : KeyedTurn(SampleKeys(track.rotation, t, hinted ? &hints[2 * k] : nullptr));
        o.position = SampleKeys(track.position, t, hinted ? &hints[2 * k + 1] : nullptr);
    }
}

}  // namespace lf
