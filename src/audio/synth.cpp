/*
 * Mixes sounds into a float buffer that the caller sizes with Silence and that no call here grows.
 * AddTone and AddNoise add to it through Writer, so layers can go in in any order, and the drums
 * are presets of those two. Echo, Normalize and FadeEnds rework the whole buffer, so they come
 * after the last layer and in that order: the peak then takes in the echo, and an echo cut off at
 * the end is faded.
 */
#include "audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lf::synth {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;

// The triangle starts at its trough, -1 at phase 0, while the other waves start at zero. The tanh
// flattens the sine's tops, and the 0.8 keeps the soft square within about 0.8 either way.
float WaveAt(Wave w, double phase) {
    const double p = phase;  // kept in [0, 1) by the caller
    switch (w) {
        case Wave::Sine: return static_cast<float>(std::sin(kTwoPi * p));
        case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
        case Wave::SoftSquare: return static_cast<float>(std::tanh(3 * std::sin(kTwoPi * p)) * 0.8);
        case Wave::Bell:
            return static_cast<float>(0.6 * std::sin(kTwoPi * p) + 0.25 * std::sin(kTwoPi * 2.76 * p) +
                                      0.15 * std::sin(kTwoPi * 5.4 * p));
        case Wave::Marimba:
            return static_cast<float>(0.8 * std::sin(kTwoPi * p) + 0.2 * std::sin(kTwoPi * 4 * p));
    }
    return 0;
}

// Writes a run of samples from `first` on, wrapping round the end of a loop or stopping at it.
class Writer {
public:
    // A wrapped start is folded into the loop; % keeps the sign, hence the added n_: in a loop of
    // 100, -5 becomes 95. Without wrap a negative start stays, and Add drops samples until the
    // position reaches 0.
    Writer(Samples& out, long long first, bool wrap) : out_(out), n_(static_cast<long long>(out.size())), wrap_(wrap) {
        i_ = wrap && n_ > 0 ? ((first % n_) + n_) % n_ : first;
    }
    void Add(float v) {
        if (i_ >= 0 && i_ < n_) out_[static_cast<size_t>(i_)] += v;
        if (++i_ == n_ && wrap_) i_ = 0;
    }

private:
    Samples& out_;
    long long n_;
    bool wrap_;
    long long i_;
};
}  // namespace

Samples Silence(int rate, double seconds) { return Samples(static_cast<size_t>(std::max(0.0, seconds) * rate), 0.0f); }

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

float Noise::Next() {
    // Xorshift: a zero state would stay zero for ever, which is why the constructor turns seed 0
    // into 1.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // The low 24 bits fit a float exactly: 0 gives -1 and 0xffffff lands just under 1.
    return static_cast<float>(state_ & 0xffffff) / static_cast<float>(0x800000) - 1.0f;
}

// Moves y_ by the share a_ of its distance to x; 2200 Hz at a rate of 44100 gives about 0.27. The
// share is cached by cutoff alone, so one filter must keep to one rate.
float LowPass::Run(float x, float cutoffHz, int rate) {
    // The coefficient only changes with the cutoff; a fixed filter skips the exp.
    if (cutoffHz != cutoff_) {
        cutoff_ = cutoffHz;
        a_ = 1.0f - std::exp(-2.0f * static_cast<float>(std::numbers::pi) * cutoffHz / static_cast<float>(rate));
    }
    y_ += a_ * (x - y_);
    return y_;
}

// The release comes on top of `length`. The glide multiplies f once per held sample, so it is even
// in pitch and rests at freqEnd through the release; it needs a freq above zero.
void AddTone(Samples& out, int rate, const Tone& t, bool wrap) {
    const long long first = std::llround(t.start * rate);
    const long long held = std::llround(t.length * rate);
    const long long total = held + std::llround(double(t.release) * rate);
    // At least one sample, so that an attack of 0 does not divide by zero below.
    const long long attack = std::max(1LL, std::llround(double(t.attack) * rate));
    // Per-sample factors instead of exp and pow in the loop: the music loop has thousands of notes.
    const double glide = t.freqEnd > 0 && held > 0 ? std::pow(t.freqEnd / t.freq, 1.0 / double(held)) : 1.0;
    const double decay = t.decay > 0 ? std::exp(-1.0 / (double(t.decay) * rate)) : 1.0;
    // Cents as a frequency ratio, by linear approximation: 30 cents give about 0.0173.
    const double vibratoDepth = t.vibratoCents * std::numbers::ln2 / 1200.0;
    const double vibratoStep = kTwoPi * t.vibratoHz / rate;
    const double detune = std::pow(2.0, t.detuneCents / 1200.0);
    double phase = 0, phase2 = 0, f = t.freq, held_level = 1, level = 0;
    Writer w(out, first, wrap);
    for (long long k = 0; k < total; ++k) {
        double env;
        if (k < held) {
            if (k < attack) env = double(k) / double(attack);
            else env = (held_level *= decay);
            // Kept so that the release starts from the level reached, even if the note ends within
            // its attack.
            level = env;
            f *= glide;
        } else {
            env = level * (1.0 - double(k - held) / double(std::max(1LL, total - held)));
        }
        float v = WaveAt(t.wave, phase);
        if (t.detuneCents != 0) v = 0.5f * (v + WaveAt(t.wave, phase2));
        w.Add(static_cast<float>(v * env) * t.amp);
        const double fk = vibratoDepth > 0 ? f * (1.0 + vibratoDepth * std::sin(vibratoStep * double(k))) : f;
        phase += fk / rate;
        phase2 += fk * detune / rate;
        // One subtraction keeps the phase in [0, 1) for WaveAt as long as the frequency stays
        // below rate.
        if (phase >= 1) phase -= 1;
        if (phase2 >= 1) phase2 -= 1;
    }
}

void AddNoise(Samples& out, int rate, const NoiseBurst& n, bool wrap) {
    Noise noise(n.seed);
    LowPass lp;
    const long long first = std::llround(n.start * rate);
    const long long total = std::llround(n.length * rate);
    const long long attack = std::max(1LL, std::llround(double(n.attack) * rate));
    const long long tail = std::max(1LL, std::llround(0.004 * rate));
    // There are total - 1 steps from the first sample to the last, so the last is filtered at
    // toHz. Both cutoffs must be above zero.
    const double sweep = total > 1 ? std::pow(double(n.toHz) / n.fromHz, 1.0 / double(total - 1)) : 1.0;
    const double decay = n.decay > 0 ? std::exp(-1.0 / (double(n.decay) * rate)) : 1.0;
    double cutoff = n.fromHz, level = 1;
    Writer w(out, first, wrap);
    for (long long k = 0; k < total; ++k) {
        const float x = noise.Next();
        const float low = lp.Run(x, static_cast<float>(cutoff), rate);
        cutoff *= sweep;
        double env = k < attack ? double(k) / double(attack) : (level *= decay);
        // The last few milliseconds fade out so a cut-off burst does not click.
        if (total - k < tail) env *= double(total - k) / double(tail);
        w.Add((n.highPass ? x - low : low) * static_cast<float>(env) * n.amp);
    }
}

void Kick(Samples& out, int rate, double start, float amp, bool wrap) {
    AddTone(out, rate, Tone{.start = start, .length = 0.18, .freq = 120, .freqEnd = 45, .amp = amp, .attack = 0.002f,
                            .decay = 0.09f, .release = 0.05f}, wrap);
}

void Hat(Samples& out, int rate, double start, float amp, std::uint32_t seed, bool wrap) {
    // Equal cutoffs make the sweep factor 1, so the filter works out its coefficient just once.
    AddNoise(out, rate, NoiseBurst{.start = start, .length = 0.05, .amp = amp, .decay = 0.012f, .fromHz = 6000,
                                   .toHz = 6000, .highPass = true, .seed = seed}, wrap);
}

void Snare(Samples& out, int rate, double start, float amp, std::uint32_t seed, bool wrap) {
    AddNoise(out, rate, NoiseBurst{.start = start, .length = 0.16, .amp = amp, .decay = 0.05f, .fromHz = 5000,
                                   .toHz = 2500, .seed = seed}, wrap);
    AddTone(out, rate, Tone{.start = start, .length = 0.06, .freq = 200, .freqEnd = 160, .amp = amp * 0.5f,
                            .attack = 0.001f, .decay = 0.03f, .release = 0.03f}, wrap);
}

void Normalize(Samples& out, float peak) {
    float m = 0;
    for (float s : out) m = std::max(m, std::fabs(s));
    // A silent clip has no peak to scale by and stays as it is.
    if (m <= 0) return;
    const float g = peak / m;
    for (float& s : out) s *= g;
}

void FadeEnds(Samples& out, int rate, float seconds) {
    // Half the clip at most, so the two fades never overlap. MainMusic skips this call: fading its
    // ends would leave a dip at the loop's join.
    const auto n = std::min(out.size() / 2, static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        out[i] *= g;
        out[out.size() - 1 - i] *= g;
    }
}

void Echo(Samples& out, int rate, float delaySeconds, float feedback, bool wrap) {
    const auto d = static_cast<size_t>(delaySeconds * static_cast<float>(rate));
    if (d == 0 || d >= out.size()) return;
    // Two passes over a loop let the echo of the end come round to the start.
    const int passes = wrap ? 2 : 1;
    const size_t n = out.size();
    Samples wet(n, 0.0f);
    for (int p = 0; p < passes; ++p)
        for (size_t i = 0; i < n; ++i) {
            if (i < d && !wrap) continue;
            const size_t from = i >= d ? i - d : i + n - d;
            // Reading wet as well as out makes the echo repeat: at feedback 0.3 the repeats come
            // at 0.3, 0.09 and 0.027.
            wet[i] = (out[from] + wet[from]) * feedback;
        }
    for (size_t i = 0; i < n; ++i) out[i] += wet[i];
}

}  // namespace lf::synth
