// The game's sounds, synthesised at first use: whip cracks, footsteps, the interface blips, the
// win, fail and reward jingles and the music loop. Scenes name them ("Whip1", "MainMusic").
#include <array>
#include <cmath>

#include "audio/synth.h"
#include "platform/audio/audio_clip.h"

namespace lf {
namespace {

using namespace synth;

// A lash: the whoosh of the thong going out, rising in pitch, then the crack as the tip breaks
// the sound barrier, with a short slap back from the arena.
constexpr double kCrackSeconds = 0.35;  // the crack and its slap back, after the whoosh

Samples WhipCrack(int rate, double whooshSeconds, float crackHz, std::uint32_t seed) {
    Samples s = Silence(rate, whooshSeconds + kCrackSeconds);
    AddNoise(s, rate, NoiseBurst{.start = 0, .length = whooshSeconds, .amp = 0.35f, .attack = float(whooshSeconds * 0.8),
                                 .decay = 0, .fromHz = 400, .toHz = 2600, .seed = seed});
    AddNoise(s, rate, NoiseBurst{.start = whooshSeconds, .length = 0.12, .amp = 1.0f, .attack = 0.0005f, .decay = 0.012f,
                                 .fromHz = crackHz, .toHz = crackHz * 0.5f, .highPass = true, .seed = seed * 7 + 3});
    AddNoise(s, rate, NoiseBurst{.start = whooshSeconds, .length = 0.06, .amp = 0.6f, .attack = 0.0003f, .decay = 0.02f,
                                 .fromHz = 3000, .toHz = 900, .seed = seed * 13 + 5});
    Echo(s, rate, 0.045f, 0.25f);
    Normalize(s, 0.9f);
    FadeEnds(s, rate);
    return s;
}

Samples Footstep(int rate, float pitch, std::uint32_t seed) {
    Samples s = Silence(rate, 0.16);
    AddTone(s, rate, Tone{.length = 0.06, .freq = 95 * pitch, .freqEnd = 55 * pitch, .amp = 0.7f, .attack = 0.002f,
                          .decay = 0.03f, .release = 0.04f});
    AddNoise(s, rate, NoiseBurst{.length = 0.09, .amp = 0.45f, .attack = 0.001f, .decay = 0.02f, .fromHz = 1800 * pitch,
                                 .toHz = 500, .seed = seed});
    Normalize(s, 0.6f);
    FadeEnds(s, rate);
    return s;
}

// Notes as (beat, midi note, beats held) on a beat of `beatSeconds`.
struct Note {
    double beat;
    double midi;
    double beats;
};

template <size_t N>
void Play(Samples& s, int rate, double beatSeconds, const std::array<Note, N>& notes, Wave wave, float amp, float decay,
          float release) {
    for (const Note& n : notes)
        AddTone(s, rate, Tone{.start = n.beat * beatSeconds, .length = n.beats * beatSeconds, .freq = MidiHz(n.midi),
                              .amp = amp, .attack = 0.004f, .decay = decay, .release = release, .wave = wave});
}

Samples Win(int rate) {
    Samples s = Silence(rate, 1.9);
    constexpr double b = 0.11;
    Play(s, rate, b, std::array<Note, 6>{{{0, 72, 1}, {1, 76, 1}, {2, 79, 1}, {3, 84, 2.5}, {3, 79, 2.5}, {3, 76, 2.5}}},
         Wave::Bell, 0.35f, 0.5f, 0.6f);
    Play(s, rate, b, std::array<Note, 3>{{{6, 88, 6}, {6, 84, 6}, {6, 79, 6}}}, Wave::Marimba, 0.25f, 0.45f, 0.5f);
    for (int i = 0; i < 8; ++i)  // sparkles over the final chord
        AddTone(s, rate, Tone{.start = 0.66 + i * 0.07, .length = 0.05, .freq = MidiHz(96 + (i * 5) % 12), .amp = 0.08f,
                              .attack = 0.002f, .decay = 0.05f, .release = 0.05f, .wave = Wave::Sine});
    Echo(s, rate, 0.12f, 0.2f);
    Normalize(s, 0.85f);
    FadeEnds(s, rate);
    return s;
}

Samples Fail(int rate) {
    Samples s = Silence(rate, 1.8);
    constexpr double b = 0.22;
    Play(s, rate, b, std::array<Note, 3>{{{0, 67, 0.9}, {1, 66, 0.9}, {2, 65, 0.9}}}, Wave::SoftSquare, 0.3f, 0.0f, 0.06f);
    AddTone(s, rate, Tone{.start = 3 * b, .length = 0.8, .freq = MidiHz(64), .freqEnd = MidiHz(63.5), .amp = 0.3f,
                          .attack = 0.01f, .decay = 0.9f, .release = 0.25f, .wave = Wave::SoftSquare, .vibratoHz = 5.5f,
                          .vibratoCents = 30});
    // Soften the square's edges.
    LowPass lp;
    for (float& x : s) x = lp.Run(x, 2200, rate);
    Normalize(s, 0.45f);  // a held square is loud for its peak; a loss should not shout
    FadeEnds(s, rate);
    return s;
}

Samples Reward(int rate) {
    Samples s = Silence(rate, 0.9);
    AddTone(s, rate, Tone{.length = 0.07, .freq = MidiHz(83), .amp = 0.4f, .attack = 0.002f, .decay = 0.2f, .release = 0.02f,
                          .wave = Wave::SoftSquare});
    AddTone(s, rate, Tone{.start = 0.07, .length = 0.35, .freq = MidiHz(88), .amp = 0.4f, .attack = 0.002f, .decay = 0.18f,
                          .release = 0.25f, .wave = Wave::SoftSquare});
    for (int i = 0; i < 6; ++i)
        AddTone(s, rate, Tone{.start = 0.1 + i * 0.06, .length = 0.04, .freq = MidiHz(100 - i), .amp = 0.07f,
                              .attack = 0.001f, .decay = 0.03f, .release = 0.04f});
    LowPass lp;
    for (float& x : s) x = lp.Run(x, 7000, rate);
    // The plain claim starts two copies in one frame: together they still fit under full scale.
    Normalize(s, 0.5f);
    FadeEnds(s, rate);
    return s;
}

Samples CollectGem(int rate) {
    Samples s = Silence(rate, 0.45);
    AddTone(s, rate, Tone{.length = 0.05, .freq = MidiHz(86), .freqEnd = MidiHz(91), .amp = 0.45f, .attack = 0.002f,
                          .decay = 0.15f, .release = 0.3f, .wave = Wave::Bell});
    AddTone(s, rate, Tone{.start = 0.06, .length = 0.05, .freq = MidiHz(98), .amp = 0.25f, .attack = 0.002f, .decay = 0.1f,
                          .release = 0.2f, .wave = Wave::Bell});
    Normalize(s, 0.55f);  // heard often: under the jingles
    FadeEnds(s, rate);
    return s;
}

// A body gone over the edge: a slide whistle falling away, then a soft, distant thud.
Samples Fall(int rate) {
    Samples s = Silence(rate, 0.75);
    AddTone(s, rate, Tone{.length = 0.45, .freq = 1500, .freqEnd = 380, .amp = 0.5f, .attack = 0.01f, .decay = 0.6f,
                          .release = 0.08f, .wave = Wave::Sine, .vibratoHz = 9, .vibratoCents = 25});
    AddNoise(s, rate, NoiseBurst{.length = 0.45, .amp = 0.08f, .attack = 0.05f, .decay = 0.3f, .fromHz = 2500,
                                 .toHz = 700, .seed = 211});
    AddTone(s, rate, Tone{.start = 0.5, .length = 0.12, .freq = 90, .freqEnd = 45, .amp = 0.35f, .attack = 0.003f,
                          .decay = 0.06f, .release = 0.1f});
    Normalize(s, 0.35f);  // heard at every knock-out: under the jingles
    FadeEnds(s, rate);
    return s;
}

// A heavy body dropped onto the arena from high up: a low boom with a crunch of the floor.
Samples Thud(int rate) {
    Samples s = Silence(rate, 0.6);
    AddTone(
        s, rate,
        Tone{
            .length = 0.35, .freq = 70, .freqEnd = 32, .amp = 0.9f, .attack = 0.002f, .decay = 0.18f, .release = 0.2f});
    AddNoise(
        s, rate,
        NoiseBurst{
            .length = 0.18, .amp = 0.5f, .attack = 0.001f, .decay = 0.06f, .fromHz = 900, .toHz = 150, .seed = 307});
    Echo(s, rate, 0.07f, 0.2f);
    Normalize(s, 0.6f);
    FadeEnds(s, rate);
    return s;
}

Samples Click(int rate) {
    Samples s = Silence(rate, 0.05);
    AddTone(s, rate, Tone{.length = 0.012, .freq = 1400, .freqEnd = 900, .amp = 0.6f, .attack = 0.0005f, .decay = 0.006f,
                          .release = 0.02f, .wave = Wave::Triangle});
    Normalize(s, 0.6f);
    FadeEnds(s, rate, 0.001f);
    return s;
}

Samples NewItemPopup(int rate) {
    Samples s = Silence(rate, 0.6);
    Play(s, rate, 0.08, std::array<Note, 3>{{{0, 79, 1}, {1, 84, 1}, {2, 91, 3}}}, Wave::Marimba, 0.4f, 0.15f, 0.2f);
    Normalize(s, 0.7f);
    FadeEnds(s, rate);
    return s;
}

// The music: a light, unhurried loop in C major (C, G, Am, F) at 100 beats a minute, sixteen
// bars long (38.4 s). It builds in four sections: pad, bass and marimba; then soft drums; then a
// bell melody; then the melody answered over the full kit. Every tail wraps round to the start,
// so the loop joins without a seam.
constexpr double kMusicBeat = 0.6;
constexpr int kMusicBars = 16;
constexpr double kMusicSeconds = kMusicBars * 4 * kMusicBeat;

Samples MainMusic(int rate) {
    constexpr double beat = kMusicBeat;
    constexpr int bars = kMusicBars;
    Samples s = Silence(rate, kMusicSeconds);
    const std::array<std::array<double, 3>, 4> chords{{{60, 64, 67}, {59, 62, 67}, {57, 60, 64}, {57, 60, 65}}};
    const std::array<double, 4> roots{36, 43, 45, 41};
    const std::array<int, 8> arp{0, 1, 2, 1, 0, 1, 2, 3};
    for (int bar = 0; bar < bars; ++bar) {
        const int c = bar % 4;
        const int section = bar / 4;
        const double t0 = bar * 4 * beat;
        for (double n : chords[static_cast<size_t>(c)])
            AddTone(s, rate, Tone{.start = t0, .length = 4 * beat - 0.1, .freq = MidiHz(n), .amp = 0.045f, .attack = 0.35f,
                                  .release = 0.5f, .wave = Wave::Triangle, .detuneCents = 7}, true);
        for (int e = 0; e < 8; ++e) {
            const double root = roots[static_cast<size_t>(c)] + ((e == 3 || e == 7) ? 12 : 0);
            if (e % 2 == 0 || section >= 1)
                AddTone(s, rate, Tone{.start = t0 + e * beat / 2, .length = beat / 2 - 0.05, .freq = MidiHz(root),
                                      .amp = e % 2 == 0 ? 0.22f : 0.12f, .attack = 0.004f, .decay = 0.2f, .release = 0.05f,
                                      .wave = Wave::Triangle}, true);
            const int step = arp[static_cast<size_t>(e)];
            const double note = step == 3 ? chords[static_cast<size_t>(c)][0] + 12 : chords[static_cast<size_t>(c)][static_cast<size_t>(step)] + 12;
            AddTone(s, rate, Tone{.start = t0 + e * beat / 2, .length = 0.05, .freq = MidiHz(note),
                                  .amp = (e == 0 ? 0.09f : 0.06f) * (section == 2 ? 0.7f : 1.0f), .attack = 0.002f,
                                  .decay = 0.12f, .release = 0.25f, .wave = Wave::Marimba}, true);
        }
        if (section >= 1) {
            Kick(s, rate, t0, 0.28f, true);
            Kick(s, rate, t0 + 2 * beat, 0.24f, true);
            if (section == 3) Kick(s, rate, t0 + 2.5 * beat, 0.16f, true);
            for (int e = 0; e < 8; ++e)
                Hat(s, rate, t0 + e * beat / 2, e % 2 ? 0.035f : 0.05f, static_cast<std::uint32_t>(bar * 8 + e + 1), true);
        }
        if (section == 3) {
            Snare(s, rate, t0 + beat, 0.12f, static_cast<std::uint32_t>(bar * 2 + 101), true);
            Snare(s, rate, t0 + 3 * beat, 0.12f, static_cast<std::uint32_t>(bar * 2 + 102), true);
        }
    }
    // The melody of sections three and four; the last bar walks down to lead back into C.
    const std::array<Note, 18> melody{{{0, 76, 1}, {1, 79, 1}, {2, 76, 0.5}, {2.5, 74, 0.5}, {3, 72, 1},
                                       {4, 74, 1.5}, {5.5, 71, 0.5}, {6, 74, 1}, {7, 79, 1},
                                       {8, 76, 1}, {9, 72, 1}, {10, 76, 0.5}, {10.5, 79, 0.5}, {11, 81, 1},
                                       {12, 79, 1.5}, {13.5, 77, 0.5}, {14, 76, 1}, {15, 74, 1}}};
    const std::array<Note, 4> walkDown{{{0, 77, 1}, {1, 76, 1}, {2, 74, 1}, {3, 72, 1}}};
    for (int pass = 0; pass < 2; ++pass) {
        const double start = (8 + pass * 4) * 4 * beat;
        for (const Note& n : melody) {
            if (pass == 1 && n.beat >= 12) break;
            AddTone(s, rate, Tone{.start = start + n.beat * beat, .length = n.beats * beat * 0.9, .freq = MidiHz(n.midi),
                                  .amp = 0.11f, .attack = 0.01f, .decay = 0.9f, .release = 0.3f, .wave = Wave::Bell,
                                  .vibratoHz = 5, .vibratoCents = 6}, true);
        }
        if (pass == 1)
            for (const Note& n : walkDown)
                AddTone(s, rate, Tone{.start = start + (12 + n.beat) * beat, .length = n.beats * beat * 0.9,
                                      .freq = MidiHz(n.midi), .amp = 0.11f, .attack = 0.01f, .decay = 0.9f, .release = 0.3f,
                                      .wave = Wave::Bell, .vibratoHz = 5, .vibratoCents = 6}, true);
    }
    Echo(s, rate, float(beat * 0.75), 0.22f, true);
    Normalize(s, 0.7f);
    return s;
}

}  // namespace

LF_REGISTER_CLIP(Whip1, "Whip1", 0.14 + kCrackSeconds, [](int rate) { return WhipCrack(rate, 0.14, 9000, 11); })
LF_REGISTER_CLIP(Whip2, "Whip2", 0.11 + kCrackSeconds, [](int rate) { return WhipCrack(rate, 0.11, 11000, 23); })
LF_REGISTER_CLIP(Whip3, "Whip3", 0.17 + kCrackSeconds, [](int rate) { return WhipCrack(rate, 0.17, 7500, 37); })
LF_REGISTER_CLIP(Whip4, "Whip4", 0.09 + kCrackSeconds, [](int rate) { return WhipCrack(rate, 0.09, 12500, 41); })
LF_REGISTER_CLIP(Footstep1, "Footstep1", 0.16, [](int rate) { return Footstep(rate, 1.0f, 3); })
LF_REGISTER_CLIP(Footstep2, "Footstep2", 0.16, [](int rate) { return Footstep(rate, 0.9f, 5); })
LF_REGISTER_CLIP(Footstep3, "Footstep3", 0.16, [](int rate) { return Footstep(rate, 1.1f, 7); })
LF_REGISTER_CLIP(WinJingle, "Win", 1.9, Win)
LF_REGISTER_CLIP(FailJingle, "Fail", 1.8, Fail)
LF_REGISTER_CLIP(RewardJingle, "Reward", 0.9, Reward)
LF_REGISTER_CLIP(GemPickup, "CollectGem", 0.45, CollectGem)
LF_REGISTER_CLIP(FallWhistle, "Fall", 0.75, Fall)
LF_REGISTER_CLIP(DropThud, "Thud", 0.6, Thud)
LF_REGISTER_CLIP(ButtonClick, "Click", 0.05, Click)
LF_REGISTER_CLIP(ItemPopup, "NewItemPopup", 0.6, NewItemPopup)
LF_REGISTER_CLIP(Music, "MainMusic", kMusicSeconds, MainMusic)

}  // namespace lf
