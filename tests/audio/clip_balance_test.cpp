// The game's effects side by side: loud enough to hear over the music, none shouting over the
// rest, the blast the biggest of them, and two copies of the reward (the plain claim plays two
// at once) still under full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/audio_clip.h"

namespace lf {
namespace {

struct Level {
    double peak;      // the loudest sample
    double loudness;  // the loudest 100 ms, as RMS in dBFS: what the ear takes for the level
};

Level LevelOf(const char* name) {
    const AudioClip* clip = AudioClips::Find(name);
    EXPECT_NE(clip, nullptr) << name;
    if (!clip) return {0, -200};
    const std::vector<float>& s = clip->Samples();
    const size_t window = std::min<size_t>(kAudioSampleRate / 10, s.size());
    double peak = 0, sum = 0, loudest = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, double(std::fabs(s[i])));
        sum += double(s[i]) * s[i];
        if (i >= window) sum -= double(s[i - window]) * s[i - window];
        loudest = std::max(loudest, sum);
    }
    return {peak, 10 * std::log10(std::max(loudest, 1e-20) / double(window))};
}

TEST(ClipBalance, EffectsSitTogetherAndTheBlastIsTheBiggest) {
    const char* effects[] = {"Whip1", "Whip2", "Whip3", "Whip4", "Footstep1", "CollectGem", "Reward",
                             "Fail", "Win", "Fall", "Click", "NewItemPopup", "Blast"};
    const double blast = LevelOf("Blast").loudness;
    for (const char* name : effects) {
        const Level l = LevelOf(name);
        EXPECT_LE(l.peak, 0.96) << name;
        EXPECT_GT(l.loudness, -24) << name << " is lost under the music";
        EXPECT_LE(l.loudness, blast + 1) << name << " is bigger than a bomb";
    }
    // The jingles carry the level's end; what is heard again and again stays under them.
    const double win = LevelOf("Win").loudness;
    EXPECT_LE(LevelOf("Fail").loudness, win) << "a loss should not shout over a win";
    for (const char* often : {"Whip1", "CollectGem", "Fall", "Footstep1", "Click"})
        EXPECT_LT(LevelOf(often).loudness, win - 1) << often;
    EXPECT_LE(2 * LevelOf("Reward").peak, 1.0);
}

}  // namespace
}  // namespace lf
