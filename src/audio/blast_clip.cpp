// The bomb's blast, synthesised at first use: a sharp crack, the low thump of the blast wave
// falling in pitch, and a rumble of noise that rolls off and darkens, with debris pattering.
#include "audio/synth.h"
#include "platform/audio/audio_clip.h"

namespace lf {
namespace {

using namespace synth;

constexpr double kBlastSeconds = 1.6;

Samples BlastSound(int rate) {
    Samples s = Silence(rate, kBlastSeconds);
    // The crack of the charge.
    AddNoise(s, rate, NoiseBurst{.length = 0.05, .amp = 1.0f, .attack = 0.0005f, .decay = 0.012f, .fromHz = 9000,
                                 .toHz = 2500, .seed = 101});
    // The thump: a sine falling from a low punch into the sub range.
    AddTone(s, rate, Tone{.length = 0.45, .freq = 110, .freqEnd = 32, .amp = 1.0f, .attack = 0.002f, .decay = 0.16f,
                          .release = 0.2f});
    AddTone(s, rate, Tone{.length = 0.25, .freq = 220, .freqEnd = 60, .amp = 0.45f, .attack = 0.001f, .decay = 0.06f,
                          .release = 0.08f, .wave = Wave::Triangle});
    // The rumble, darkening as it rolls away.
    AddNoise(s, rate, NoiseBurst{.length = 1.3, .amp = 0.85f, .attack = 0.004f, .decay = 0.35f, .fromHz = 2200,
                                 .toHz = 120, .seed = 103});
    // Debris falling back.
    for (int i = 0; i < 7; ++i)
        AddNoise(s, rate, NoiseBurst{.start = 0.28 + 0.11 * i + 0.03 * (i % 3), .length = 0.04, .amp = 0.18f - 0.015f * i,
                                     .attack = 0.0005f, .decay = 0.01f, .fromHz = 4500, .toHz = 1500,
                                     .seed = 107u + static_cast<std::uint32_t>(i)});
    Echo(s, rate, 0.09f, 0.3f);
    Normalize(s, 0.95f);
    // Short fades: a long fade-in would blunt the crack, which is the blast's first 20 ms.
    FadeEnds(s, rate);
    return s;
}

}  // namespace

LF_REGISTER_CLIP(BombBlast, "Blast", kBlastSeconds, BlastSound)

}  // namespace lf
