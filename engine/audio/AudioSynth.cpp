/*
 * Renders notes, drums and effects as float samples, with times given in seconds and turned into
 * sample counts by SamplesFor. The generators add into a buffer that the caller has already sized,
 * so sounds layer; with `wrapped` set, a tail running past the end continues at the start, as a
 * loop needs. The effects then rewrite the whole buffer in place, and their Loop forms first run
 * over the buffer's end so that the seam is continuous. NoteCache stands in front of Play and
 * PlayDrum: it renders a sound once and afterwards only mixes the stored copy in.
 */
#include "engine/audio/AudioSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <future>

namespace engine::synth {

namespace {

constexpr double kTau = 6.283185307179586;

// Band-limits the jumps of square and saw waves (polynomial BLEP).
float PolyBlep(double t, double dt) {
    // `t` is the phase in [0, 1) and `dt` the phase step per sample. Only the sample on either
    // side of the jump is corrected: the value runs from -1 to 0 just after it and from 0 to 1
    // just before it. A zero step has no jump to smooth and would divide by zero below.
    if (dt <= 0) return 0;
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1);
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return static_cast<float>(t * t + t + t + 1);
    }
    return 0;
}

// Floor rather than truncation, so negative phases land in [0, 1) too: -0.25 becomes 0.75.
double Wrap01(double p) { return p - std::floor(p); }

// sin(2 pi p) for any p, to about 1e-3: plenty for sound, far cheaper than std::sin.
inline float FastSin(double p) {
    float x = static_cast<float>(p - std::floor(p + 0.5));  // [-0.5, 0.5)
    // A parabola through the zeros and peaks of the sine: x = 0.25 gives 2 - 1 = 1. The next line
    // bends it closer to the true curve and leaves the values 0, 1 and -1 where they are.
    float y = 8.0f * x - 16.0f * x * std::fabs(x);
    return 0.225f * (y * std::fabs(y) - y) + y;
}

// The Envelope, sample by sample, with multiplications instead of exp().
class EnvelopeRun {
public:
    // Attack is a straight line, so it needs a step; decay and release are exponentials, so each
    // needs a factor. `decay` is a time constant: with sustain 0.5, the level is about 0.68 after
    // that many seconds. Release uses -6.9 because exp(-6.9) is about 0.001, a fall of 60 dB over
    // the release time. The max() calls keep zero times from dividing by zero; a zero attack
    // reaches 1 on the first sample.
    EnvelopeRun(const Envelope& e, double gate)
        : attackStep_(1.0f / std::max(1.0f, e.attack * kRate)),
          decayMul_(static_cast<float>(std::exp(-1.0 / (std::max(e.decay, 1e-4f) * kRate)))),
          sustain_(e.sustain),
          releaseMul_(static_cast<float>(std::exp(-6.9 / (std::max(e.release, 1e-4f) * kRate)))),
          gate_(SamplesFor(gate)),
          end_(gate_ + SamplesFor(e.release)),
          tail_(std::max<size_t>(1, SamplesFor(0.003))) {}
    float Next() {
        float out;
        // The gate outranks the attack: a gate shorter than the attack releases from whatever
        // level was reached, and a gate of 0 leaves the level at 0, so the sound is silent.
        if (i_ < gate_) {
            if (attacking_) {
                level_ += attackStep_;
                if (level_ >= 1) {
                    level_ = 1;
                    attacking_ = false;
                }
            } else {
                level_ = sustain_ + (level_ - sustain_) * decayMul_;
            }
            out = level_;
        } else if (i_ < end_) {
            level_ *= releaseMul_;
            size_t left = end_ - i_;
            // The exponential does not reach 0 by itself, so the last 3 ms are also scaled down in
            // a line to end without a click.
            out = left < tail_ ? level_ * static_cast<float>(left) / tail_ : level_;
        } else {
            out = 0;
        }
        ++i_;
        return out;
    }

private:
    float level_ = 0;
    bool attacking_ = true;
    float attackStep_, decayMul_, sustain_, releaseMul_;
    size_t gate_, end_, tail_, i_ = 0;
};

// 2^(cents/1200) for small cents, without pow().
inline double CentsRatio(double cents) {
    // The first three terms of the series for exp(y). At 100 cents this gives 1.05943 against a
    // true 1.05946; the error grows quickly for wide intervals, which is why the unison spread in
    // Play uses pow().
    double y = cents * (0.6931471805599453 / 1200.0);
    return 1 + y + 0.5 * y * y;
}

// A value falling from 1 by a time constant, one sample at a time.
class Decay {
public:
    explicit Decay(double seconds) : mul_(std::exp(-1.0 / (std::max(seconds, 1e-5) * kRate))) {}
    // Returns the value before lowering it, so the first call gives exactly 1. The time that
    // passes is counted in calls, so call it once per sample.
    double Next() {
        double v = value_;
        value_ *= mul_;
        return v;
    }

private:
    double value_ = 1, mul_;
};

// Expects `phase` already wrapped to [0, 1); the caller advances it. `dt` must be the step really
// used for that advance, since it sets the width of the smoothing around each jump.
inline float Oscillate(Wave w, double phase, double dt, float pulseWidth, Noise& noise) {
    switch (w) {
        case Wave::Sine: return FastSin(phase);
        case Wave::Triangle: return static_cast<float>(1 - 4 * std::fabs(phase - 0.5));
        // The saw drops from 1 to -1 where the phase wraps, so the correction is subtracted; the
        // square rises there, so its correction is added.
        case Wave::Saw: return static_cast<float>(2 * phase - 1) - PolyBlep(phase, dt);
        case Wave::Square: {
            float v = phase < pulseWidth ? 1.0f : -1.0f;
            v += PolyBlep(phase, dt);
            // Shifts the phase so that the square's falling edge, at pulseWidth, sits at 0, where
            // PolyBlep looks for a jump.
            v -= PolyBlep(std::fmod(phase + 1 - pulseWidth, 1.0), dt);
            return v;
        }
        case Wave::Noise: return noise.Next();
    }
    return 0;
}

// Adds one sample at a position, going round the end when wrapped.
// Returns false once past the end of an unwrapped buffer.
inline bool Add(Samples& into, size_t at, float v, bool wrapped) {
    // Also keeps the modulo below from dividing by zero. Callers stop their loop on false, as
    // later samples would only lie further past the end.
    if (into.empty()) return false;
    if (at >= into.size()) {
        if (!wrapped) return false;
        at %= into.size();
    }
    into[at] += v;
    return true;
}

// A plucked string (Karplus-Strong, with an all-pass for exact tuning).
void Pluck(Samples& into, const Voice& v, double start, double gate, float hz, float velocity, bool wrapped) {
    // One trip round the loop must last one period. The line holds whole samples, the two-point
    // average adds half a sample and the all-pass supplies the rest. For a period of 100.3, length
    // is 99 and fraction 0.8: 99 + 0.8 + 0.5 = 100.3.
    const double period = kRate / std::max(hz, 20.0f);
    int length = static_cast<int>(std::floor(period - 0.5));
    double fraction = period - 0.5 - length;
    // A fraction near 0 puts the coefficient near 1, where the all-pass itself rings for long.
    // Borrowing a sample from the line avoids it: a period of 100.55 gives 99 and 1.05 instead of
    // 100 and 0.05.
    if (fraction < 0.1) {
        --length;
        fraction += 1;
    }
    length = std::max(length, 2);
    const double c = (1 - fraction) / (1 + fraction);
    // The loss for one trip, chosen so that `hz` trips a second reach 0.001 (-60 dB) after
    // pluckDecay seconds. At 100 Hz and 2 s that is 200 trips of about 0.966 each. The averaging
    // takes more from the high harmonics, so they die sooner.
    const double loss = std::pow(0.001, 1.0 / (std::max(v.pluckDecay, 0.05f) * hz));
    std::vector<float> line(length);
    // Seeding from the pitch makes a note sound the same each time it is rendered.
    Noise noise(static_cast<uint32_t>(hz * 131) + 17);
    // The pick: noise holding the first few harmonics (more when brighter),
    // so the string's ring is not drowned by its first click.
    const float cutoff = hz * (1.5f + 10.0f * std::clamp(v.pluckBrightness, 0.0f, 1.0f));
    const float smooth = static_cast<float>(1 - std::exp(-kTau * cutoff / kRate));
    float low1 = 0, low2 = 0;
    // Runs the two low-pass stages in for 64 samples, so the line is not filled from their start
    // at zero.
    for (int warm = 0; warm < 64; ++warm) low2 += smooth * ((low1 += smooth * (noise.Next() - low1)) - low2);
    for (auto& s : line) {
        low1 += smooth * (noise.Next() - low1);
        low2 += smooth * (low1 - low2);
        s = low2;
    }
    double mean = 0;
    for (float s : line) mean += s;
    mean /= length;
    float peak = 0;
    for (auto& s : line) {
        s = static_cast<float>(s - mean);  // no offset left ringing
        peak = std::max(peak, std::fabs(s));
    }
    // A dull pick is a gentler noise, not a quieter string.
    if (peak > 0)
        for (auto& s : line) s /= peak;

    const double sounding = Sounding(v, gate);
    const size_t n = SamplesFor(sounding), s0 = SamplesFor(start);
    float previous = 0, apIn = 0, apOut = 0, damping = 1;
    const float releaseMul = static_cast<float>(std::exp(-6.9 / (std::max(v.env.release, 0.005f) * kRate)));
    int index = 0;
    const float scale = velocity * v.gain;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The slot is read before it is overwritten with the filtered value, which makes the ring
        // buffer a delay of `length` samples. What is heard is the value read, not the one written
        // back.
        float x = line[index];
        float average = 0.5f * (x + previous);
        previous = x;
        float ap = static_cast<float>(c * average + apIn - c * apOut);
        apIn = average;
        apOut = ap;
        line[index] = static_cast<float>(ap * loss);
        if (++index == length) index = 0;
        float level = std::min(1.0, t / 0.002);
        // `damping` carries over from sample to sample, so after the gate the release deepens
        // steadily while the string itself rings on. Of the voice's envelope, a plucked note uses
        // only the release time.
        if (t > gate) level *= damping *= releaseMul;
        if (!Add(into, s0 + i, x * level * scale, wrapped)) break;
    }
}

// A sum of decaying overtones: bells, bars and metal.
struct Overtone {
    // `ratio` multiplies the base pitch, and `decay` is a time constant in seconds, not the time
    // to silence.
    float ratio, amp, decay;
};
void Overtones(Samples& into, double start, float hz, const Overtone* p, int count, double length, float gain,
               bool wrapped) {
    const size_t n = SamplesFor(length), s0 = SamplesFor(start);
    std::array<double, 8> phase{}, amp{}, mul{}, step{};
    // The state arrays hold eight overtones; more are ignored.
    count = std::min(count, 8);
    for (int k = 0; k < count; ++k) {
        amp[k] = p[k].amp;
        mul[k] = std::exp(-1.0 / (p[k].decay * kRate));
        step[k] = hz * p[k].ratio / kRate;
    }
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (int k = 0; k < count; ++k) {
            v += amp[k] * FastSin(phase[k]);
            amp[k] *= mul[k];
            phase[k] = Wrap01(phase[k] + step[k]);
        }
        // Fades in over 1 ms and out over the last 10 ms of `length`, because overtones still
        // ringing there would otherwise be cut with a click.
        float edge = static_cast<float>(std::min(1.0, t / 0.001) * std::min(1.0, (length - t) / 0.01));
        if (!Add(into, s0 + i, static_cast<float>(v) * gain * edge, wrapped)) break;
    }
}

// Noise through a filter, shaped by a decay and an optional attack.
enum class Shape { Low, Band, High };
void ShapedNoise(Samples& into, double start, double length, float cutoff, float resonance, Shape shape, float attack,
                 float decay, float gain, uint32_t seed, bool wrapped) {
    Noise noise(seed);
    Filter f;
    f.Set(cutoff, resonance);
    const size_t n = SamplesFor(length), s0 = SamplesFor(start);
    Decay fall(decay);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        float x = noise.Next();
        float y = shape == Shape::Low ? f.LowPass(x) : shape == Shape::Band ? f.BandPass(x) : f.HighPass(x);
        // The decay is only stepped once the attack is over, so it starts from 1 exactly where the
        // rise ends. With an attack of 0 the first test fails at once and the division is not
        // reached.
        double env = t < attack ? t / attack : fall.Next();
        env *= std::min(1.0, (length - t) / 0.005);
        if (!Add(into, s0 + i, static_cast<float>(y * env) * gain, wrapped)) break;
    }
}

// A pitched drum body: a sine falling from `high` to `low` Hz.
void Body(Samples& into, double start, double length, float low, float high, float pitchDecay, float decay, float gain,
          bool wrapped) {
    const size_t n = SamplesFor(length), s0 = SamplesFor(start);
    double phase = 0;
    Decay bend(pitchDecay), fall(decay);
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // The pitch closes in on `low` by a time constant: the kick, from 160 to 48 Hz with 0.03
        // s, is at about 89 Hz after 0.03 s. Adding up the phase, rather than taking sin(hz * t),
        // keeps the wave continuous while the pitch moves.
        double hz = low + (high - low) * bend.Next();
        phase = Wrap01(phase + hz / kRate);
        double env = std::min(1.0, t / 0.0015) * fall.Next() * std::min(1.0, (length - t) / 0.005);
        if (!Add(into, s0 + i, static_cast<float>(FastSin(phase) * env) * gain, wrapped)) break;
    }
}

// Feedback combs and all-passes in the manner of the classic Schroeder design.
class Room {
public:
    // Seconds until the room's tail has fallen below -80 dB.
    double Memory() const {
        // The longest comb dies last. It loses a factor of feedback_ per trip, so the number of
        // trips is log(1e-4) / log(feedback): for room 0.5, feedback is 0.83 and that makes about
        // 49 trips.
        size_t longest = 0;
        for (auto& c : combs_) longest = std::max(longest, c.line.size());
        return static_cast<double>(longest) / kRate * std::log(1e-4) / std::log(feedback_);
    }
    explicit Room(float room) {
        // Delay lengths in samples, spread unevenly so the echoes of different lines seldom fall
        // together. Only the combs grow with the room.
        static constexpr std::array<int, 6> combs = {1116, 1188, 1277, 1356, 1422, 1491};
        static constexpr std::array<int, 3> passes = {556, 441, 341};
        float scale = 0.7f + 0.6f * room;
        for (int c : combs) combs_.push_back({std::vector<float>(static_cast<size_t>(c * scale)), 0, 0});
        for (int p : passes) passes_.push_back({std::vector<float>(p), 0, 0});
        // At most 0.96. It must stay below 1, or the combs would not die away and Memory would
        // have no finite answer.
        feedback_ = 0.7f + 0.26f * std::clamp(room, 0.0f, 1.0f);
    }
    // The combs run side by side on the same input and are averaged; the all-passes then run one
    // after another, each thickening the echoes of the last. State moves on with each call, so
    // feed one sample per call, in order.
    float Process(float x) {
        float sum = 0;
        for (auto& c : combs_) {
            float out = c.line[c.at];
            // A low-pass inside the feedback path: high frequencies lose more on each trip, as
            // they do in a real room.
            c.low = out * (1 - kDamp) + c.low * kDamp;
            c.line[c.at] = x + c.low * feedback_;
            if (++c.at == c.line.size()) c.at = 0;
            sum += out;
        }
        sum *= 1.0f / combs_.size();
        for (auto& p : passes_) {
            float delayed = p.line[p.at];
            float out = delayed - 0.5f * sum;
            p.line[p.at] = sum + 0.5f * delayed;
            if (++p.at == p.line.size()) p.at = 0;
            sum = out;
        }
        return sum;
    }

private:
    static constexpr float kDamp = 0.35f;
    struct Line {
        std::vector<float> line;
        size_t at;
        // Memory of the damping low-pass, used by the combs only.
        float low;
    };
    std::vector<Line> combs_, passes_;
    float feedback_;
};

// Runs a per-sample process over the buffer. A looped run first goes over
// the buffer's last `memory` seconds, so the state at the start is the
// state the end leaves (to within what the process still remembers).
template <class F>
void Process(Samples& s, bool looped, double memory, F&& f) {
    // `f` takes a sample and returns its replacement, keeping its state in what it captures.
    if (s.empty()) return;
    if (looped) {
        size_t warm = std::min(s.size(), SamplesFor(memory));
        // The results are dropped on purpose: this run only fills the state, and the samples must
        // still be unprocessed for the real pass. It is at most one trip round the buffer.
        for (size_t i = s.size() - warm; i < s.size(); ++i) f(s[i]);
    }
    for (auto& x : s) x = f(x);
}

}  // namespace

// Rounds to the nearest sample. Negative times give 0, so the result can be used as a size or an
// index.
size_t SamplesFor(double seconds) { return seconds <= 0 ? 0 : static_cast<size_t>(std::lround(seconds * kRate)); }

// MIDI note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880 Hz; fractions of a note work
// too.
float NoteHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }

// An amplitude ratio: -20 dB gives 0.1 and -6 dB about 0.5.
float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }

// A xorshift generator: the same seed gives the same noise. A state of 0 maps to itself, so seeds
// must not lead to it. The result is scaled to the range -1 to 1.
float Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ * (1.0 / 2147483648.0) - 1.0);
}

// The length in seconds that a note takes up, which Play, Pluck and NoteCache all use to size
// their work. A plucked string may end before its gate does, once its own decay time has passed.
double Sounding(const Voice& v, double gate) {
    if (v.pluckDecay > 0) return std::min<double>(v.pluckDecay, gate + v.env.release);
    return gate + v.env.release;
}

void Play(Samples& into, const Voice& v, double start, double gate, float hz, float velocity, bool wrapped) {
    if (v.pluckDecay > 0) return Pluck(into, v, start, gate, hz, velocity, wrapped);
    const size_t n = SamplesFor(Sounding(v, gate)), s0 = SamplesFor(start);
    // Limited to the size of the arrays below.
    const int unison = std::clamp(v.unison, 1, 8);
    std::array<double, 8> phase{};
    std::array<double, 8> spread{};
    for (int u = 0; u < unison; ++u) {
        // Different starting phases, so the unison voices do not all begin in step as one loud
        // peak.
        phase[u] = Wrap01(u * 0.37);
        // Spreads the voices evenly across detuneCents: three voices at 20 cents sit at -10, 0 and
        // +10. A single voice is handled apart, as it would divide by zero.
        double offset = unison == 1 ? 0 : (u / double(unison - 1) - 0.5) * v.detuneCents;
        spread[u] = std::pow(2.0, offset / 1200.0);
    }
    // Detuned voices add up roughly by power, not amplitude, so four of them are scaled by 1/2
    // rather than 1/4.
    const float unisonGain = 1.0f / std::sqrt(static_cast<float>(unison));
    double octavePhase = 0, carrier = 0, modulator = 0, vibratoPhase = 0;
    // The glide: a ratio falling to 1 by constant steps.
    double glide = v.glideTime > 0 ? v.glideFrom : 1.0;
    // The step that brings glideFrom to 1 after glideTime. Constant ratios make the pitch move
    // evenly in notes: from 2, an octave above, it is at about 1.41 halfway.
    const double glideMul = v.glideTime > 0 ? std::pow(v.glideFrom, -1.0 / (v.glideTime * kRate)) : 1.0;
    const size_t glideEnd = SamplesFor(v.glideTime);
    const size_t vibratoStart = SamplesFor(v.vibratoDelay);
    const double vibratoRamp = 1.0 / (0.25 * kRate);
    Decay fm(std::max(v.fmDecay, 1e-3f));
    EnvelopeRun env(v.env, gate);
    Noise noise(static_cast<uint32_t>(hz * 7919) + 1);
    Filter filter;
    const float scale = velocity * v.gain;
    for (size_t i = 0; i < n; ++i) {
        float level = env.Next();
        double pitch = hz;
        if (i < glideEnd) {
            pitch *= glide;
            glide *= glideMul;
        }
        // The strict test keeps the unsigned difference below from going under 0. The depth then
        // grows over a quarter of a second instead of starting at once.
        if (v.vibratoHz > 0 && i > vibratoStart) {
            double depth = v.vibratoCents * std::min(1.0, (i - vibratoStart) * vibratoRamp);
            pitch *= CentsRatio(depth * FastSin(vibratoPhase));
            vibratoPhase = Wrap01(vibratoPhase + v.vibratoHz / kRate);
        }
        const double dt = pitch / kRate;
        float x = 0;
        // FM replaces the wave, unison and sub-octave; the noise, filter and envelope further down
        // still apply.
        if (v.fmRatio > 0) {
            double index = v.fmIndex * fm.Next();
            // Phases here count cycles while the FM index is in radians, hence the division by
            // kTau.
            x = FastSin(carrier + index * FastSin(modulator) / kTau);
            carrier = Wrap01(carrier + dt);
            modulator = Wrap01(modulator + dt * v.fmRatio);
        } else {
            for (int u = 0; u < unison; ++u) {
                x += Oscillate(v.wave, phase[u], dt * spread[u], v.pulseWidth, noise);
                phase[u] = Wrap01(phase[u] + dt * spread[u]);
            }
            x *= unisonGain;
            if (v.octaveMix > 0) {
                // Half the phase step is one octave down. It is added after the unison scaling, so
                // octaveMix is relative to the whole stack.
                x += v.octaveMix * Oscillate(v.wave, octavePhase, dt / 2, v.pulseWidth, noise);
                octavePhase = Wrap01(octavePhase + dt / 2);
            }
        }
        if (v.noise > 0) x += v.noise * noise.Next();
        if (v.cutoffHz > 0) {
            // Setting the filter costs a tan(), so the cutoff follows the envelope only once in 32
            // samples. Sample 0 is included, so the filter is set before its first use.
            if ((i & 31) == 0) filter.Set(std::min(v.cutoffHz + v.cutoffEnvHz * level, 18000.0f), v.resonance);
            x = filter.LowPass(x);
        }
        if (!Add(into, s0 + i, x * level * scale, wrapped)) break;
    }
}

// Each drum is a mix of pitched parts and filtered noise added at the same place. `velocity`
// scales the gains only. `tune` multiplies the pitches of the tonal parts and the snare's noise
// cutoff; the hats, clap, shaker and crash ignore it.
void PlayDrum(Samples& into, Drum d, double start, float velocity, bool wrapped, float tune, uint32_t seed) {
    const float g = velocity;
    switch (d) {
        case Drum::Kick:
            Body(into, start, 0.45, 48 * tune, 160 * tune, 0.03f, 0.16f, 0.95f * g, wrapped);
            ShapedNoise(into, start, 0.01, 3000, 0.1f, Shape::Low, 0, 0.002f, 0.3f * g, seed, wrapped);
            break;
        case Drum::Snare:
            Body(into, start, 0.2, 180 * tune, 240 * tune, 0.02f, 0.05f, 0.45f * g, wrapped);
            ShapedNoise(into, start, 0.3, 1500 * tune, 0.1f, Shape::High, 0, 0.075f, 0.55f * g, seed, wrapped);
            break;
        case Drum::HatClosed:
            ShapedNoise(into, start, 0.09, 8000, 0.2f, Shape::High, 0, 0.022f, 0.35f * g, seed, wrapped);
            break;
        case Drum::HatOpen:
            ShapedNoise(into, start, 0.5, 7500, 0.2f, Shape::High, 0, 0.12f, 0.3f * g, seed, wrapped);
            break;
        case Drum::Clap:
            // Three short bursts 11 ms apart, then a longer one at 33 ms, heard as several hands.
            // Each has its own seed, since repeating the same noise would sound like an echo.
            for (int k = 0; k < 3; ++k)
                ShapedNoise(into, start + 0.011 * k, 0.03, 1300, 0.35f, Shape::Band, 0, 0.005f, 0.9f * g, seed + k,
                            wrapped);
            ShapedNoise(into, start + 0.033, 0.25, 1300, 0.35f, Shape::Band, 0, 0.07f, 0.8f * g, seed + 5, wrapped);
            break;
        case Drum::Shaker:
            ShapedNoise(into, start, 0.12, 6000, 0.1f, Shape::High, 0.018f, 0.035f, 0.3f * g, seed, wrapped);
            break;
        case Drum::TomLow: Body(into, start, 0.55, 85 * tune, 130 * tune, 0.06f, 0.2f, 0.8f * g, wrapped); break;
        case Drum::TomHigh: Body(into, start, 0.45, 140 * tune, 210 * tune, 0.05f, 0.15f, 0.7f * g, wrapped); break;
        case Drum::Rim: {
            static const Overtone rim[] = {{1, 1, 0.012f}, {2.3f, 0.5f, 0.008f}};
            Overtones(into, start, 1650 * tune, rim, 2, 0.07, 0.45f * g, wrapped);
            ShapedNoise(into, start, 0.015, 5000, 0.2f, Shape::Band, 0, 0.003f, 0.3f * g, seed, wrapped);
            break;
        }
        case Drum::WoodBlock: {
            static const Overtone wood[] = {{1, 1, 0.035f}, {2.7f, 0.35f, 0.015f}};
            Overtones(into, start, 880 * tune, wood, 2, 0.16, 0.55f * g, wrapped);
            break;
        }
        case Drum::Clank: {
            static const Overtone metal[] = {
                {1, 1, 0.3f}, {2.41f, 0.7f, 0.22f}, {3.77f, 0.5f, 0.16f}, {5.93f, 0.35f, 0.1f}, {8.1f, 0.2f, 0.06f}};
            Overtones(into, start, 210 * tune, metal, 5, 0.6, 0.3f * g, wrapped);
            ShapedNoise(into, start, 0.03, 4000, 0.3f, Shape::Band, 0, 0.006f, 0.5f * g, seed, wrapped);
            break;
        }
        case Drum::Anvil: {
            static const Overtone anvil[] = {
                {1, 1, 0.5f}, {2.76f, 0.6f, 0.35f}, {5.4f, 0.4f, 0.2f}, {8.93f, 0.25f, 0.12f}};
            Overtones(into, start, 760 * tune, anvil, 4, 0.9, 0.3f * g, wrapped);
            break;
        }
        case Drum::SleighBells: {
            Noise jitter(seed);
            static const Overtone bell[] = {{1, 1, 0.05f}, {1.34f, 0.7f, 0.04f}, {1.79f, 0.5f, 0.03f}};
            for (int k = 0; k < 5; ++k) {
                // Each bell is moved by up to 6 ms and detuned by up to 4 percent. The jitter may
                // put the first one before `start`, so its time is held at 0 or later.
                double at = start + 0.018 * k + 0.006 * jitter.Next();
                Overtones(into, std::max(0.0, at), 4800 * tune * (1 + 0.04f * jitter.Next()), bell, 3, 0.14,
                          0.09f * g * (1 - 0.12f * k), wrapped);
            }
            ShapedNoise(into, start, 0.2, 9000, 0.2f, Shape::High, 0.01f, 0.06f, 0.2f * g, seed + 9, wrapped);
            break;
        }
        case Drum::Doum:
            Body(into, start, 0.5, 72 * tune, 95 * tune, 0.05f, 0.22f, 0.85f * g, wrapped);
            ShapedNoise(into, start, 0.04, 800, 0.2f, Shape::Low, 0, 0.01f, 0.25f * g, seed, wrapped);
            break;
        case Drum::Tek: {
            static const Overtone tek[] = {{1, 1, 0.02f}, {1.6f, 0.6f, 0.015f}, {2.9f, 0.3f, 0.01f}};
            Overtones(into, start, 620 * tune, tek, 3, 0.09, 0.45f * g, wrapped);
            ShapedNoise(into, start, 0.03, 4500, 0.25f, Shape::Band, 0, 0.008f, 0.35f * g, seed, wrapped);
            break;
        }
        case Drum::Crash:
            ShapedNoise(into, start, 1.6, 5000, 0.1f, Shape::High, 0.002f, 0.45f, 0.32f * g, seed, wrapped);
            ShapedNoise(into, start, 1.2, 3000, 0.4f, Shape::Band, 0.002f, 0.3f, 0.18f * g, seed + 1, wrapped);
            break;
    }
}

float Sweep::Hz(double t, double length) const {
    // A ratio needs both ends above 0; otherwise the pitch stays at `from`.
    if (length <= 0 || from <= 0 || to <= 0) return from;
    double u = std::clamp(t / length, 0.0, 1.0);
    // Moves by equal ratios in equal times, so a sweep from 200 to 800 Hz is at 400 halfway.
    return static_cast<float>(from * std::pow(to / from, u));
}

void Chirp(Samples& into, Wave w, Sweep pitch, double start, double length, const Envelope& env, float gain,
           float vibratoHz, float vibratoDepth) {
    const size_t n = SamplesFor(length), s0 = SamplesFor(start);
    double phase = 0, hz = pitch.from;
    // The same curve as Sweep::Hz, but as one multiplication per sample instead of a pow().
    const double step = (pitch.from > 0 && pitch.to > 0 && n > 0) ? std::pow(pitch.to / pitch.from, 1.0 / n) : 1.0;
    Noise noise(5);
    // Opens the gate early enough that the release ends at `length`. A release as long as the
    // sound leaves a gate of 0, and so silence.
    EnvelopeRun level(env, std::max(0.0, length - env.release));
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Vibrato bends this copy only; applied to `hz` it would pile up from sample to sample.
        // vibratoDepth is a fraction of the pitch, not cents.
        double f = hz;
        hz *= step;
        if (vibratoHz > 0) f *= 1 + vibratoDepth * FastSin(vibratoHz * t);
        double dt = f / kRate;
        float x = Oscillate(w, phase, dt, 0.5f, noise);
        phase = Wrap01(phase + dt);
        if (!Add(into, s0 + i, x * level.Next() * gain, false)) break;
    }
}

void NoiseBurst(Samples& into, double start, double length, const Envelope& env, Sweep cutoff, float gain,
                uint32_t seed, float resonance) {
    const size_t n = SamplesFor(length), s0 = SamplesFor(start);
    Noise noise(seed);
    Filter f;
    EnvelopeRun level(env, std::max(0.0, length - env.release));
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        if ((i & 31) == 0) f.Set(cutoff.Hz(t, length), resonance);
        float y = f.LowPass(noise.Next());
        if (!Add(into, s0 + i, y * level.Next() * gain, false)) break;
    }
}

// Changes the coefficients but not the filter's memory, so it can be called in the middle of a
// sound.
void Filter::Set(float cutoffHz, float resonance) {
    // tan() runs off to infinity at half the sample rate, so the cutoff stops short of it.
    float fc = std::clamp(cutoffHz, 10.0f, kRate * 0.45f);
    g_ = static_cast<float>(std::tan(kTau / 2 * fc / kRate));
    // k_ is the damping: 2 with no resonance, 0.06 at the limit. At 0 the filter would ring
    // without end.
    k_ = 2.0f - 2.0f * std::clamp(resonance, 0.0f, 0.97f);
    a1_ = 1.0f / (1.0f + g_ * (g_ + k_));
    a2_ = g_ * a1_;
    a3_ = g_ * a2_;
}

void Filter::Step(float x) {
    float v3 = x - ic2_;
    // Both outputs are worked out from the old state before either integrator is updated; keep
    // that order.
    float v1 = a1_ * ic1_ + a2_ * v3;
    float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2 * v1 - ic1_;
    ic2_ = 2 * v2 - ic2_;
    low_ = v2;
    band_ = v1;
    high_ = x - k_ * v1 - v2;
}

// Each of the three outputs advances the filter by one sample, so call just one of them per input
// sample.
float Filter::LowPass(float x) {
    Step(x);
    return low_;
}
float Filter::BandPass(float x) {
    Step(x);
    return band_;
}
float Filter::HighPass(float x) {
    Step(x);
    return high_;
}

namespace {

void EchoImpl(Samples& s, double delay, float feedback, float wet, bool looped) {
    // At least one sample, so the line is not empty and the modulo below is valid.
    const size_t d = std::max<size_t>(1, SamplesFor(delay));
    std::vector<float> line(d, 0.0f);
    size_t at = 0;
    // Each pass round the line keeps `feedback` of the sound: remember until -80 dB.
    double memory = delay * (1 + std::log(1e-4) / std::log(std::clamp(feedback, 0.01f, 0.95f)));
    Process(s, looped, memory, [&](float x) {
        float delayed = line[at];
        // The line stores the sound plus its own feedback, while `wet` scales only what is heard.
        // With wet 0.4 and feedback 0.5 the echoes are 0.4, 0.2, 0.1. Feedback must stay below 1
        // for them to die away.
        line[at] = x + delayed * feedback;
        at = (at + 1) % d;
        return x + wet * delayed;
    });
}

void ReverbImpl(Samples& s, float room, float wet, bool looped) {
    Room r(room);
    Process(s, looped, r.Memory(), [&](float x) { return x + wet * r.Process(x); });
}

// A long loop's room in pieces at the same time: each piece starts from a
// room that has heard the `memory` seconds before it, which is all the room
// still remembers, so the result is the same as one pass round the loop.
void LoopReverbInPieces(Samples& s, float room, float wet) {
    const double memory = Room(room).Memory();
    const size_t warm = SamplesFor(memory), n = s.size();
    // Each piece is at least twice as long as its warm-up, so the repeated work stays under half
    // of the real work. A shorter loop takes the single pass instead.
    const size_t pieces = std::min<size_t>(4, n / std::max<size_t>(1, 2 * warm));
    if (pieces < 2) return ReverbImpl(s, room, wet, true);
    // Other pieces warm up on samples that this one overwrites, so all read from an untouched
    // copy. It is declared before `work`, so it outlives the tasks that refer to it.
    const Samples dry = s;
    std::vector<std::future<void>> work;
    for (size_t p = 0; p < pieces; ++p) {
        // One piece's end is the next one's start, so the tasks write to separate ranges and need
        // no lock.
        const size_t from = n * p / pieces, to = n * (p + 1) / pieces;
        work.push_back(std::async(std::launch::async, [&dry, &s, from, to, warm, n, room, wet] {
            Room r(room);
            // Adding n before subtracting keeps the unsigned index from going under 0; the first
            // piece warms up on the loop's end.
            for (size_t i = 0; i < warm; ++i) r.Process(dry[(from + n - warm + i) % n]);
            for (size_t i = from; i < to; ++i) s[i] = dry[i] + wet * r.Process(dry[i]);
        }));
    }
    // Waits for each piece, and passes on an exception if one was thrown.
    for (auto& w : work) w.get();
}

}  // namespace

void Echo(Samples& s, double delay, float feedback, float wet) { EchoImpl(s, delay, feedback, wet, false); }
void LoopEcho(Samples& s, double delay, float feedback, float wet) { EchoImpl(s, delay, feedback, wet, true); }
void Reverb(Samples& s, float room, float wet) { ReverbImpl(s, room, wet, false); }
void LoopReverb(Samples& s, float room, float wet) { LoopReverbInPieces(s, room, wet); }

void LoopLowPass(Samples& s, float cutoffHz) {
    const float a = static_cast<float>(1 - std::exp(-kTau * cutoffHz / kRate));
    float y = 0;
    // The filter's time constant is 1 / (2 pi cutoff) seconds, so 20 / cutoff is about 125 of
    // them: far more than it remembers.
    Process(s, true, 20.0 / cutoffHz, [&](float x) { return y += a * (x - y); });
}

void HighPass(Samples& s, float cutoffHz) {
    const float a = static_cast<float>(1 - std::exp(-kTau * cutoffHz / kRate));
    float low = 0;
    Process(s, false, 0, [&](float x) {
        // Follows the slow part of the signal; what is left after subtracting it is the high part.
        low += a * (x - low);
        return x - low;
    });
}

void LoopHighPass(Samples& s, float cutoffHz) {
    const float a = static_cast<float>(1 - std::exp(-kTau * cutoffHz / kRate));
    float low = 0;
    Process(s, true, 20.0 / cutoffHz, [&](float x) {
        low += a * (x - low);
        return x - low;
    });
}

// Holds peaks to crestDb above the loop's RMS level, by a gain that dips smoothly around each peak
// and treats the buffer as a circle. With an RMS of 0.1 and 12 dB the ceiling is about 0.4, so a
// sample of 0.8 needs a gain of about 0.5.
void LoopLimit(Samples& s, float crestDb, double window) {
    const size_t n = s.size();
    if (n == 0) return;
    double power = 0;
    for (float x : s) power += static_cast<double>(x) * x;
    const float ceiling = static_cast<float>(std::sqrt(power / n)) * DbToGain(crestDb);
    // Silence and loops already under the ceiling are left untouched.
    if (ceiling <= 0 || Peak(s) <= ceiling) return;
    const size_t half = std::clamp<size_t>(SamplesFor(window), 1, n / 2);
    // The gain each sample alone would need, then the lowest gain near each
    // sample (so the gain has fallen before a peak arrives)...
    std::vector<float> need(n), lowest(n);
    for (size_t i = 0; i < n; ++i) {
        float a = std::fabs(s[i]);
        need[i] = a > ceiling ? ceiling / a : 1.0f;
    }
    // k walks the loop from half a window before its start to half after
    // its end; sample k stands for position k - half.
    auto at = [&](size_t k) { return need[(k + n - half) % n]; };
    std::deque<size_t> rising;  // window positions whose needs rise front to back
    for (size_t k = 0; k < n + 2 * half; ++k) {
        while (!rising.empty() && at(rising.back()) >= at(k)) rising.pop_back();
        rising.push_back(k);
        if (rising.front() + 2 * half < k) rising.pop_front();
        // From here the window is full, and its front holds the lowest need within `half` samples
        // on either side of sample k - 2 * half.
        if (k >= 2 * half) lowest[k - 2 * half] = at(rising.front());
    }
    // ...and that smoothed over the same window, so it never jumps.
    double sum = 0;
    // For a peak, all the values averaged are at or below the gain it needs, because each one's
    // window contains that peak. The average therefore still brings it down to the ceiling.
    for (size_t k = 0; k < 2 * half + 1; ++k) sum += lowest[(k + n - half) % n];
    for (size_t i = 0; i < n; ++i) {
        s[i] *= static_cast<float>(sum / (2 * half + 1));
        // Slides the window by one: the sample entering ahead is added and the one leaving behind
        // is taken off.
        sum += lowest[(i + half + 1) % n] - lowest[(i + n - half) % n];
    }
}

void RemoveDc(Samples& s) {
    if (s.empty()) return;
    double mean = 0;
    for (float x : s) mean += x;
    mean /= s.size();
    for (auto& x : s) x = static_cast<float>(x - mean);
}

void SoftClip(Samples& s, float drive) {
    // Dividing by this maps full scale back to full scale: with drive 2, an input of 1 stays 1 and
    // 0.5 rises to about 0.79. Drive must not be 0, which would give 0 / 0.
    const float norm = std::tanh(drive);
    for (auto& x : s) x = std::tanh(drive * x) / norm;
}

float Peak(const Samples& s) {
    float p = 0;
    for (float x : s) p = std::max(p, std::fabs(x));
    return p;
}

void NormalizePeak(Samples& s, float peakDb) {
    float p = Peak(s);
    // Silence has no peak to scale and would divide by zero.
    if (p <= 0) return;
    float k = DbToGain(peakDb) / p;
    for (auto& x : s) x *= k;
}

void FadeEnds(Samples& s, double in, double out) {
    // Each fade is capped at the buffer's length. If the two overlap, both gains apply to the
    // shared samples.
    const size_t a = std::min(s.size(), SamplesFor(in)), b = std::min(s.size(), SamplesFor(out));
    // The first sample becomes exactly 0, and the loop below does the same to the last. A fade of
    // 0 samples skips its loop, so nothing is divided by 0.
    for (size_t i = 0; i < a; ++i) s[i] *= static_cast<float>(i) / a;
    for (size_t i = 0; i < b; ++i) s[s.size() - 1 - i] *= static_cast<float>(i) / b;
}

void NoteCache::Play(Samples& into, const Voice& v, double start, double gate, float hz, float velocity, bool wrapped) {
    // The voice is known by its address, so it must stay in place and unchanged while the cache is
    // used: an edited voice would still give the old sound. `start` is left out, which lets one
    // rendering serve many places. The -1 marks a note rather than a drum.
    Key key{&v, -1, gate, hz, velocity, 0, 0};
    auto it = notes_.find(key);
    if (it == notes_.end()) {
        Samples note(SamplesFor(Sounding(v, gate)), 0.0f);
        synth::Play(note, v, 0, gate, hz, velocity);
        it = notes_.emplace(key, std::move(note)).first;
    }
    AddAt(into, it->second, SamplesFor(start), wrapped);
}

void NoteCache::PlayDrum(Samples& into, Drum d, double start, float velocity, bool wrapped, float tune, uint32_t seed) {
    // A null voice and the drum's number keep drums apart from notes. Tune and seed change the
    // sound, so they are part of the key.
    Key key{nullptr, static_cast<int>(d), 0, 0, velocity, tune, seed};
    auto it = notes_.find(key);
    if (it == notes_.end()) {
        Samples hit(SamplesFor(2.0), 0.0f);  // longer than any drum rings
        synth::PlayDrum(hit, d, 0, velocity, false, tune, seed);
        // Drops the silent end, so later hits do not store or add zeros.
        size_t end = hit.size();
        while (end > 0 && hit[end - 1] == 0.0f) --end;
        hit.resize(end);
        it = notes_.emplace(key, std::move(hit)).first;
    }
    AddAt(into, it->second, SamplesFor(start), wrapped);
}

void NoteCache::AddAt(Samples& into, const Samples& sound, size_t at, bool wrapped) {
    if (into.empty()) return;
    const size_t n = into.size();
    size_t done = 0;
    // Wrapped, a start past the end goes round. Otherwise the divisor is larger than `at`, which
    // stays as it is, and a start past the end adds nothing.
    at %= wrapped ? n : std::max(n, at + 1);
    while (done < sound.size() && at < n) {
        // Adds in straight runs up to the buffer's end, sparing a wrap test per sample. A sound of
        // 250 samples at 30 in a loop of 100 goes in as runs of 70, 100 and 80.
        const size_t run = std::min(sound.size() - done, n - at);
        float* out = into.data() + at;
        const float* in = sound.data() + done;
        for (size_t i = 0; i < run; ++i) out[i] += in[i];
        done += run;
        // Without wrapping, whatever did not fit in the first run is cut off.
        if (!wrapped) return;
        at = 0;
    }
}

}  // namespace engine::synth
