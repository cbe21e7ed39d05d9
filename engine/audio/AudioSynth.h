// A small synthesiser for making clips in code: oscillators, envelopes,
// filters, plucked strings, FM bells, drums, echo and reverb, all rendering
// mono float samples at AudioClips::kSampleRate (44.1 kHz).
//
// Times are seconds, pitches Hz (or MIDI note numbers through NoteHz).
// Anything added into a buffer "wrapped" goes around its end to its start,
// so a loop renders without a seam: a note that rings past the loop point
// is heard at the start of the next pass. The Loop* effects treat the buffer
// as endless the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace engine::synth {

constexpr int kRate = 44100;
using Samples = std::vector<float>;

size_t SamplesFor(double seconds);  // round(seconds * rate)
float NoteHz(float midi);           // 69 = A4 = 440 Hz; fractions are cents/100
float DbToGain(float db);

// Deterministic white noise in [-1, 1].
class Noise {
public:
    explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 1) {}
    float Next();

private:
    uint32_t state_;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };

// Attack (linear), decay (exponential towards sustain, time constant), a
// gate of the note's length, then release (exponential; -60 dB at its end).
struct Envelope {
    float attack = 0.005f;
    float decay = 0.2f;
    float sustain = 0.7f;
    float release = 0.1f;
};

// One instrument's sound. A note plays for its gate plus the release.
struct Voice {
    Wave wave = Wave::Square;
    float pulseWidth = 0.5f;  // square only
    int unison = 1;           // copies, spread over detuneCents
    float detuneCents = 0;
    float octaveMix = 0;  // adds the same wave an octave below
    Envelope env;
    float vibratoHz = 0, vibratoCents = 0, vibratoDelay = 0;
    float glideFrom = 1;           // pitch starts at this ratio of the note...
    float glideTime = 0;           // ...and reaches it after this long
    float cutoffHz = 0;            // low-pass; 0 = none
    float cutoffEnvHz = 0;         // added to the cutoff, following the envelope
    float resonance = 0.2f;        // 0..0.95
    float fmRatio = 0;             // > 0: sine carrier modulated at ratio x pitch
    float fmIndex = 0;             // modulation depth at the start...
    float fmDecay = 0.5f;          // ...decaying with this time constant
    float noise = 0;               // breath or hiss mixed in, 0..1
    float pluckDecay = 0;          // > 0: plucked string ringing this long (s, -60 dB)
    float pluckBrightness = 0.5f;  // 0 = dull thumb, 1 = bright pick
    float gain = 1;
};

// Adds a note into `into` at `start` (seconds).
void Play(Samples& into, const Voice& v, double start, double gate, float hz, float velocity = 1, bool wrapped = false);
// Seconds a note sounds for: its gate plus the release (or the pluck's ring).
double Sounding(const Voice& v, double gate);

enum class Drum {
    Kick,
    Snare,
    HatClosed,
    HatOpen,
    Clap,
    Shaker,
    TomLow,
    TomHigh,
    Rim,
    WoodBlock,
    Clank,
    Anvil,
    SleighBells,
    Doum,
    Tek,
    Crash
};
void PlayDrum(Samples& into, Drum d, double start, float velocity = 1, bool wrapped = false, float tune = 1,
              uint32_t seed = 7);

// Renders each distinct note or drum hit once and adds copies: a score
// repeats itself, so this makes a whole track cheap. The result is the same
// as calling Play and PlayDrum. Voices are told apart by address, so a voice
// must stay unchanged while the cache lives.
class NoteCache {
public:
    void Play(Samples& into, const Voice& v, double start, double gate, float hz, float velocity = 1,
              bool wrapped = false);
    void PlayDrum(Samples& into, Drum d, double start, float velocity = 1, bool wrapped = false, float tune = 1,
                  uint32_t seed = 7);
    size_t size() const { return notes_.size(); }

private:
    struct Key {
        const Voice* voice;
        int drum;
        double gate;
        float hz, velocity, tune;
        uint32_t seed;
        bool operator<(const Key& o) const {
            return std::tie(voice, drum, gate, hz, velocity, tune, seed) <
                   std::tie(o.voice, o.drum, o.gate, o.hz, o.velocity, o.tune, o.seed);
        }
    };
    static void AddAt(Samples& into, const Samples& sound, size_t at, bool wrapped);
    std::map<Key, Samples> notes_;
};

// Sweeps and noises for effects.
struct Sweep {
    float from = 440, to = 440;  // Hz, exponential glide
    float Hz(double t, double length) const;
};
// A tone sweeping in pitch with an envelope over `length` seconds.
void Chirp(Samples& into, Wave w, Sweep pitch, double start, double length, const Envelope& env, float gain = 1,
           float vibratoHz = 0, float vibratoDepth = 0);
// Filtered noise: low-pass cutoff sweeping from/to, with an envelope.
void NoiseBurst(Samples& into, double start, double length, const Envelope& env, Sweep cutoff, float gain = 1,
                uint32_t seed = 3, float resonance = 0.1f);

// Resonant state-variable filter.
class Filter {
public:
    Filter() { Set(1000, 0.2f); }
    void Set(float cutoffHz, float resonance);
    float LowPass(float x);
    float BandPass(float x);
    float HighPass(float x);

private:
    void Step(float x);
    float g_ = 0.5f, k_ = 1.4f, a1_ = 0, a2_ = 0, a3_ = 0;
    float ic1_ = 0, ic2_ = 0, low_ = 0, band_ = 0, high_ = 0;
};

// Whole-buffer processing. Loop* variants run as if the buffer repeated.
void Echo(Samples& s, double delay, float feedback, float wet);
void LoopEcho(Samples& s, double delay, float feedback, float wet);
void Reverb(Samples& s, float room, float wet);
void LoopReverb(Samples& s, float room, float wet);
void LoopLowPass(Samples& s, float cutoffHz);
void HighPass(Samples& s, float cutoffHz);  // one pole: takes out rumble and drifting offset
void LoopHighPass(Samples& s, float cutoffHz);
// Holds peaks to `crestDb` above the buffer's RMS level: the gain falls
// smoothly over `window` seconds before a peak and recovers as smoothly
// after it. Runs round the loop like the Loop* effects.
void LoopLimit(Samples& s, float crestDb, double window = 0.004);
void RemoveDc(Samples& s);
void SoftClip(Samples& s, float drive);
float Peak(const Samples& s);
void NormalizePeak(Samples& s, float peakDb);
// Short fades against clicks at the ends of a one-shot clip.
void FadeEnds(Samples& s, double in, double out);

}  // namespace engine::synth
