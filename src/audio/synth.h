#pragma once
// Small building blocks for the game's synthesised sounds: tones with envelopes, filtered
// noise, drums. Everything is deterministic (the noise has a fixed seed per call), so a clip
// sounds the same in every run.
#include <cstdint>
#include <vector>

namespace lf::synth {

using Samples = std::vector<float>;

Samples Silence(int rate, double seconds);
double MidiHz(double note);

// White noise in [-1, 1] from a fixed seed.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    float Next();

private:
    std::uint32_t state_;
};

// One-pole low-pass; `cutoffHz` may change per sample.
class LowPass {
public:
    float Run(float x, float cutoffHz, int rate);

private:
    float y_ = 0;
    float cutoff_ = -1;
    float a_ = 0;
};

enum class Wave { Sine, Triangle, SoftSquare, Bell, Marimba };

struct Tone {
    double start = 0;      // seconds into the buffer
    double length = 0.3;   // seconds before the release
    double freq = 440;
    double freqEnd = 0;    // glide to this by the end of `length`; 0: none
    float amp = 0.5f;
    float attack = 0.005f;
    float decay = 0;       // exponential decay time constant while held; 0: none
    float release = 0.05f;
    Wave wave = Wave::Sine;
    float vibratoHz = 0, vibratoCents = 0;
    float detuneCents = 0; // a second voice this far up, at equal level
};

// Adds the tone. With `wrap` a tail running past the end continues at the start, so a loop
// rendered this way joins without a click.
void AddTone(Samples& out, int rate, const Tone& t, bool wrap = false);

// A burst of noise through a low-pass whose cutoff glides from `fromHz` to `toHz`.
struct NoiseBurst {
    double start = 0;
    double length = 0.1;
    float amp = 0.5f;
    float attack = 0.001f;
    float decay = 0.03f;   // exponential decay time constant
    float fromHz = 8000, toHz = 8000;
    bool highPass = false; // the noise minus its low-pass
    std::uint32_t seed = 1;
};
void AddNoise(Samples& out, int rate, const NoiseBurst& n, bool wrap = false);

void Kick(Samples& out, int rate, double start, float amp, bool wrap = false);
void Hat(Samples& out, int rate, double start, float amp, std::uint32_t seed, bool wrap = false);
void Snare(Samples& out, int rate, double start, float amp, std::uint32_t seed, bool wrap = false);

// Scales the clip so that its loudest sample is `peak`.
void Normalize(Samples& out, float peak);
// Short fades at both ends against clicks.
void FadeEnds(Samples& out, int rate, float seconds = 0.003f);
// A simple feedback echo, for a little room.
void Echo(Samples& out, int rate, float delaySeconds, float feedback, bool wrap = false);

}  // namespace lf::synth
