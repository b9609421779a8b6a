// Sampling a clip's keys: the curve through them (exact at keys, smooth through them and round
// a loop's wrap, flat at peaks and at a one-shot clip's ends), the remembered key index that
// must find what a fresh search finds wherever time jumps, and turns built from Euler degrees.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/anim/animation_clip.h"

namespace lf::test {
namespace {

// One channel keyed 0 -> 40 -> 100 (a peak) -> -50 (a trough), looping in 1 s (back to 0 at
// its end, rising through it) or played once (no closing key, easing at both ends).
AnimationClip CurveClip(bool loop) {
    AnimationClip clip;
    clip.length = 1;
    clip.loop = loop;
    ClipTrack track;
    track.bone = 0;
    for (auto [t, v] : {std::pair{0.0f, 0.0f}, {0.2f, 40.0f}, {0.5f, 100.0f}, {0.8f, -50.0f}}) track.position.push_back({t, Vec3(v, 0, 0)});
    if (loop) track.position.push_back({1.0f, Vec3(0)});
    clip.tracks.push_back(track);
    clip.Prepare();
    return clip;
}

float ValueAt(const AnimationClip& clip, float t) { return AnimationClip::SampleKeys(clip.tracks[0].position, t).x; }

TEST(AnimationClip, TheCurveHitsEveryKeyAndKeepsItsSlopeThroughIt) {
    struct Case {
        bool loop;
        float time, value, slope;  // the slope the curve must have on both sides of the key
    };
    // Catmull-Rom slopes: (next - previous) / their time apart, flat at a peak or a trough;
    // the loop's first key takes its previous neighbour from the end (-50 at -0.2).
    const Case cases[] = {
        {true, 0.2f, 40, 200},  {true, 0.5f, 100, 0},  {true, 0.8f, -50, 0},
        {true, 0.0f, 0, 225},   {true, 1.0f, 0, 225},  {false, 0.2f, 40, 200},
        {false, 0.5f, 100, 0},  {false, 0.0f, 0, 0},   {false, 0.8f, -50, 0},
    };
    const float h = 1e-3f;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << (c.loop ? "loop" : "once") << " key at " << c.time);
        const AnimationClip clip = CurveClip(c.loop);
        EXPECT_EQ(ValueAt(clip, c.time), c.value);
        // A one-shot clip holds its ends; a loop's ends are one key seen from both sides.
        const bool hasLeft = c.time > 0 || c.loop, hasRight = c.time < 0.8f || c.loop;
        const float at = c.loop && c.time == 0.0f ? 1.0f : c.time;  // the left side of 0 is the end
        if (hasLeft) {
            EXPECT_NEAR((c.value - ValueAt(clip, at - h)) / h, c.slope, 5.0f) << "from the left";
        }
        if (hasRight) {
            EXPECT_NEAR((ValueAt(clip, (c.loop && at == 1.0f ? 0.0f : at) + h) - c.value) / h, c.slope, 5.0f) << "from the right";
        }
    }
    // No overshoot between the peak and the trough, and the held end of a one-shot clip.
    const AnimationClip once = CurveClip(false);
    for (float t = 0.5f; t <= 0.8f; t += 0.01f) EXPECT_LE(ValueAt(once, t), 100.0f);
    EXPECT_EQ(ValueAt(once, 0.95f), -50.0f);
}

TEST(AnimationClip, ARememberedKeyIndexFindsWhatAFreshSearchFinds) {
    const AnimationClip loop = CurveClip(true);
    const std::vector<ClipKey>& keys = loop.tracks[0].position;
    // One hint carried through every jump a player makes.
    const struct {
        const char* what;
        float time;
    } steps[] = {
        {"start", 0.0f},
        {"forward in the first segment", 0.1f},
        {"exactly at a key", 0.2f},
        {"over a key", 0.45f},
        {"over two keys in one frame", 0.9f},
        {"the loop wraps", 0.05f},
        {"forward again", 0.6f},
        {"the state restarts", 0.0f},
        {"forward to the last segment", 0.99f},
        {"back to the middle (a rebind then a long frame)", 0.3f},
        {"exactly at the end", 1.0f},
        {"past the end", 1.7f},
        {"just after the start", 1e-6f},
        {"exactly at the last key before the end", 0.8f},
        {"a key's time, backward", 0.5f},
    };
    std::uint32_t hint = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const Vec3 fresh = AnimationClip::SampleKeys(keys, step.time);
        const Vec3 hinted = AnimationClip::SampleKeys(keys, step.time, &hint);
        EXPECT_EQ(std::memcmp(&fresh, &hinted, sizeof(Vec3)), 0) << step.time << ": " << fresh.x << " vs " << hinted.x;
        EXPECT_LE(hint, keys.size() - 2);
    }
    // A hint left by a longer track of another clip (a state change without a fade).
    hint = 40;
    EXPECT_EQ(AnimationClip::SampleKeys(keys, 0.7f, &hint), AnimationClip::SampleKeys(keys, 0.7f));
    // Through a clip: each track keeps its own two hints.
    AnimationClip two = CurveClip(false);
    ClipTrack second;
    second.bone = 1;
    second.rotation = {{0, Vec3(0, 0, 0)}, {0.1f, Vec3(0, 30, 0)}, {0.3f, Vec3(0, 10, 0)}, {1, Vec3(0, 90, 0)}};
    second.position = {{0.4f, Vec3(0, 1, 0)}, {0.6f, Vec3(0, 2, 0)}};
    two.tracks.push_back(second);
    two.Prepare();
    std::vector<std::uint32_t> hints(4, 0);
    for (float t : {0.05f, 0.35f, 0.9f, 0.15f, 0.5f, 0.0f, 1.0f}) {
        std::vector<BoneOffset> fresh(2), hinted(2);
        two.Sample(t, fresh);
        two.Sample(t, hinted, hints);
        for (size_t b = 0; b < 2; ++b) {
            EXPECT_EQ(hinted[b].position, fresh[b].position) << "bone " << b << " at " << t;
            EXPECT_EQ(hinted[b].rotation, fresh[b].rotation) << "bone " << b << " at " << t;
        }
    }
}

TEST(AnimationClip, KeyedTurnsAreTheEngineEulerTurnsBitForBit) {
    std::vector<Vec3> angles = {
        {0, 0, 0},     {-0.0f, 0, 0},   {0, -0.0f, 0}, {0, 0, -0.0f}, {-0.0f, -0.0f, -0.0f}, {30, 0, 0},
        {0, -45, 0},   {0, 0, 190},     {-200, 0, 16}, {36, 0, -10},  {8, 8, 0},             {-0.0f, 90, -0.0f},
        {1e-30f, 0, 0}, {360, 720, -540}, {180, -180, 0}, {3, 4, 5},  {0, 1e-30f, 0}, {0, 0, -1e-30f},
        {0, 0, 360},    {0, -540, 0},     {180, 0, 0},    {0, 0, -180}, {1e30f, 0, 0},
    };
    for (float a = -400; a <= 400; a += 37.3f) {
        angles.push_back({a, 0, 0});
        angles.push_back({0, a, -0.0f});
        angles.push_back({a, -a * 0.5f, 0});
        angles.push_back({0, a * 0.25f, a});
        angles.push_back({0, a, 0});
        angles.push_back({0, 0, a});
        angles.push_back({-0.0f, 0, a});
    }
    for (const Vec3& d : angles) {
        const Quat keyed = AnimationClip::KeyedTurn(d);
        const Quat euler = math::Euler(d);
        EXPECT_EQ(std::memcmp(&keyed, &euler, sizeof(Quat)), 0) << d.x << ", " << d.y << ", " << d.z;
    }
}

}  // namespace
}  // namespace lf::test
