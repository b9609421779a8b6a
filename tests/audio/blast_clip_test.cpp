// The bomb's blast as our synthesiser makes it: a clip that hits at once at full level, carries
// its weight in the low end, and dies away instead of stopping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"

namespace lf {
namespace {

float PeakOf(const std::vector<float>& s, size_t from, size_t to) {
    float peak = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

TEST(BlastClip, HitsAtOnceCarriesALowThumpAndDiesAway) {
    const AudioClip* clip = AudioClips::Find("Blast");
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Seconds(), 1.6f, 0.01f);
    const std::vector<float>& s = clip->Samples();
    const size_t rate = kAudioSampleRate;
    const float onset = PeakOf(s, 0, rate / 20);  // the first 50 ms
    EXPECT_GT(onset, 0.3f);
    EXPECT_EQ(PeakOf(s, 0, s.size()), onset);  // nothing later is louder than the hit
    EXPECT_LT(PeakOf(s, rate / 2, rate), onset * 0.4f);  // half a second on, the rumble has fallen
    EXPECT_LT(PeakOf(s, s.size() - rate / 10, s.size()), onset * 0.1f);  // and it dies away
    // Below 150 Hz, through a one-pole low-pass, most of the first 0.3 s stays.
    double all = 0, low = 0, y = 0;
    const double a = 1 - std::exp(-2 * M_PI * 150.0 / static_cast<double>(rate));
    for (size_t i = 0; i < rate * 3 / 10; ++i) {
        y += a * (s[i] - y);
        all += s[i] * s[i];
        low += y * y;
    }
    EXPECT_GT(low / all, 0.3);
}

}  // namespace
}  // namespace lf
