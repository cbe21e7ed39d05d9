// The worlds' music: every track is composed here from a style (key, scale,
// tempo, chords, instruments, grooves) and a seed, then rendered as a loop.
// Everything is added wrapped and the echo and room run round the loop, so a
// track's end flows into its start with no seam.
#include "level/SoundManager.h"
#include "level/SoundManagerClips.h"

#include "engine/audio.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <future>
#include <string>
#include <vector>

namespace level::clips {

namespace {

using namespace engine::synth;

// Reproducible dice (the same on every build).
class Dice {
public:
    // The + 1 keeps seed 0 from giving state 0, on which the shifts in Next() would return 0 for
    // ever.
    explicit Dice(uint32_t seed) : state_(seed * 2654435761u + 1) {}
    // One round of 32-bit xorshift. It uses unsigned arithmetic alone, so the same seed gives the
    // same run of numbers on any platform, and the tracks depend on that.
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // For n of 0 or less this returns 0 without drawing, so the sequence does not move on.
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    // Draws one number whatever p is, so changing a probability leaves the later draws of the same
    // Dice where they were, unless the outcome itself leads to more draws.
    bool Chance(float p) { return (Next() % 10000) < p * 10000; }

private:
    uint32_t state_;
};

// How WriteChords breaks up a bar's triad. A new value needs a case there, as the switch has no
// default and would leave the part silent.
enum class Accompaniment { Arpeggio8, Arpeggio16, Strum, OomPah, OffbeatStabs, Bells };
enum class BassLine { RootFifth, Bounce8, Pulse8, Drone, Waltz, Desert };

// One drum's pattern for a bar, repeated in every bar. A string shorter than the bar leaves the
// rest of it silent, and steps past the bar's end are ignored. Tuning belongs to the line, so one
// drum at two tunings takes two lines.
struct DrumLine {
    Drum drum;
    const char* steps;  // one character per 16th of a bar: x loud, o soft, . rest
    float tune = 1;
};

// The full recipe of one track. The rows in Styles() fill it by position, so a field added,
// removed or moved here must be changed in every row too, or the numbers land in the wrong fields.
struct Style {
    int tonic;               // MIDI note of the key's tonic, melody octave
    // Note() works with any size, but IsChordTone() counts in sevens, so the size must stay seven.
    std::vector<int> scale;  // seven semitone offsets
    double bpm;
    int beats;                 // per bar: 4, or 3 for a waltz
    // ChordOf() indexes both chord lists with bar % 8 unchecked, so each needs at least eight
    // entries.
    std::vector<int> chordsA;  // scale degree of each bar's chord, 8 bars
    std::vector<int> chordsB;
    // Each letter is one section of eight bars. B plays chordsB and any other letter plays
    // chordsA, while the letter also seeds the section's melody.
    std::string form;  // sections, e.g. "ABA"
    Voice lead, chords, bass, pad;
    float leadGain, chordGain, bassGain, padGain;
    Accompaniment accompaniment;
    BassLine bassLine;
    std::vector<DrumLine> drums;
    float drumGain;
    float swing;      // 0..0.5 of a 16th, on the off 16ths
    // Indexes the three-entry tables in Rhythm(), so it must stay within 0..2.
    int density;      // melody: 0 calm, 1 lively, 2 busy
    bool graceNotes;  // ornaments before long notes
    // An echoBeats of 0 switches the lead's echo off.
    float room, roomWet, echoBeats, echoWet;
    uint32_t seed;
};

// Instruments.

Envelope Env(float a, float d, float s, float r) { return Envelope{a, d, s, r}; }

Voice Flute() {
    Voice v;
    v.wave = Wave::Triangle;
    v.noise = 0.04f;
    v.cutoffHz = 4000;
    v.vibratoHz = 5.2f;
    v.vibratoCents = 14;
    v.vibratoDelay = 0.18f;
    v.env = Env(0.03f, 0.3f, 0.75f, 0.12f);
    return v;
}
Voice SoftChip(float pw) {
    Voice v;
    v.wave = Wave::Square;
    v.pulseWidth = pw;
    v.cutoffHz = 2400;
    v.cutoffEnvHz = 1200;
    v.vibratoHz = 5.5f;
    v.vibratoCents = 10;
    v.vibratoDelay = 0.2f;
    v.env = Env(0.006f, 0.2f, 0.55f, 0.08f);
    return v;
}
Voice Whistle() {
    Voice v;
    v.wave = Wave::Sine;
    v.vibratoHz = 5.8f;
    v.vibratoCents = 22;
    v.vibratoDelay = 0.12f;
    v.glideFrom = 0.97f;
    v.glideTime = 0.04f;
    v.env = Env(0.02f, 0.2f, 0.8f, 0.1f);
    return v;
}
// A plucked string; `release` is how soon a finished note is damped.
Voice Pluck(float ring, float brightness, float release = 0.12f) {
    Voice v;
    v.pluckDecay = ring;
    v.pluckBrightness = brightness;
    // Only the release of the default envelope is replaced; how long the string itself rings is
    // set by pluckDecay.
    v.env.release = release;
    return v;
}
Voice Marimba() {
    Voice v;
    v.fmRatio = 4.0f;
    v.fmIndex = 1.4f;
    v.fmDecay = 0.05f;
    v.env = Env(0.002f, 0.22f, 0.0f, 0.15f);
    return v;
}
// With a sustain of 0 the note dies away over its decay, here `ring`, even while it is still held.
Voice Celesta(float ring = 0.6f) {
    Voice v;
    v.fmRatio = 3.5f;
    v.fmIndex = 1.6f;
    v.fmDecay = 0.25f;
    v.env = Env(0.002f, ring, 0.0f, 0.35f);
    return v;
}
Voice MusicBox() {
    Voice v;
    v.fmRatio = 5.0f;
    v.fmIndex = 1.1f;
    v.fmDecay = 0.15f;
    v.env = Env(0.001f, 0.45f, 0.0f, 0.3f);
    return v;
}
// Three detuned copies and a slow attack of 0.35 make chords swell in rather than strike.
Voice Pad(Wave w, float cutoff, float detune) {
    Voice v;
    v.wave = w;
    v.unison = 3;
    v.detuneCents = detune;
    v.cutoffHz = cutoff;
    v.resonance = 0.1f;
    v.env = Env(0.35f, 0.8f, 0.8f, 0.6f);
    return v;
}
Voice Organ() {
    Voice v;
    v.wave = Wave::Square;
    v.pulseWidth = 0.5f;
    v.octaveMix = 0.6f;
    v.cutoffHz = 1600;
    v.vibratoHz = 6.5f;
    v.vibratoCents = 6;
    v.env = Env(0.02f, 0.3f, 0.85f, 0.15f);
    return v;
}
Voice Theremin() {
    Voice v;
    v.wave = Wave::Sine;
    v.vibratoHz = 6.5f;
    v.vibratoCents = 38;
    v.vibratoDelay = 0.05f;
    v.glideFrom = 0.93f;
    v.glideTime = 0.09f;
    v.env = Env(0.05f, 0.3f, 0.8f, 0.2f);
    return v;
}
Voice Reed() {
    Voice v;
    v.wave = Wave::Square;
    v.pulseWidth = 0.18f;
    v.cutoffHz = 1900;
    v.resonance = 0.35f;
    v.vibratoHz = 6;
    v.vibratoCents = 18;
    v.vibratoDelay = 0.15f;
    v.glideFrom = 0.96f;
    v.glideTime = 0.05f;
    v.env = Env(0.015f, 0.2f, 0.7f, 0.09f);
    return v;
}
// Starts from Flute(), so the cutoff, the vibrato's rate and delay and the envelope are shared; a
// change to those there changes this voice too.
Voice Ney() {
    Voice v = Flute();
    v.wave = Wave::Sine;
    v.noise = 0.07f;
    v.vibratoCents = 20;
    v.glideFrom = 0.95f;
    v.glideTime = 0.06f;
    return v;
}
Voice SawBass(float cutoff) {
    Voice v;
    v.wave = Wave::Saw;
    v.cutoffHz = cutoff;
    // The sweep grows with the cutoff, so a darker bass keeps its character: 320 gives 800 and 280
    // gives 700.
    v.cutoffEnvHz = cutoff * 2.5f;
    v.resonance = 0.45f;
    v.env = Env(0.003f, 0.12f, 0.4f, 0.05f);
    return v;
}
Voice RoundBass() {
    Voice v;
    v.wave = Wave::Triangle;
    v.octaveMix = 0.0f;
    v.cutoffHz = 900;
    v.env = Env(0.004f, 0.25f, 0.5f, 0.06f);
    return v;
}
Voice PulseBass() {
    Voice v;
    v.wave = Wave::Square;
    v.pulseWidth = 0.35f;
    v.cutoffHz = 500;
    v.cutoffEnvHz = 900;
    v.resonance = 0.3f;
    v.env = Env(0.003f, 0.1f, 0.45f, 0.04f);
    return v;
}
Voice Stab() {
    Voice v;
    v.wave = Wave::Saw;
    v.unison = 2;
    v.detuneCents = 10;
    v.cutoffHz = 700;
    v.cutoffEnvHz = 1800;
    v.resonance = 0.3f;
    v.env = Env(0.003f, 0.08f, 0.2f, 0.05f);
    return v;
}
Voice ArpChip() {
    Voice v;
    v.wave = Wave::Square;
    v.pulseWidth = 0.25f;
    v.cutoffHz = 1500;
    v.cutoffEnvHz = 2500;
    v.env = Env(0.002f, 0.07f, 0.15f, 0.04f);
    return v;
}

// Composition.

struct Music {
    // Held by reference, so the Style must outlive this object; in Render() it is the caller's.
    const Style& style;
    // In seconds. At 120 bpm with 4 beats, beat is 0.5 and bar is 2.
    double beat, bar;
    Samples out;
    // Each part is as long as the track, and is held only while it is
    // written (see Render).
    Samples lead, chords, bass, pad, drums;
    // One cache per part, emptied by Render() together with the part's samples.
    NoteCache leadNotes, chordNotes, bassNotes, padNotes, drumNotes;

    // The mix gets its full, final length at once, because notes are placed by absolute time and
    // run round its end. An "ABA" track at 120 bpm in 4 has 24 bars of 2 seconds, so 48 seconds.
    explicit Music(const Style& s) : style(s), beat(60.0 / s.bpm), bar(60.0 / s.bpm * s.beats) {
        out.assign(SamplesFor(bar * Bars()), 0.0f);
    }
    // The eight bars per letter are also built into ChordOf(), WriteMelody(), the fill in
    // WriteDrums() and LengthOf(); they have to change together.
    int Bars() const { return static_cast<int>(style.form.size()) * 8; }

    // Scale degree (any integer) to a MIDI note, relative to the tonic.
    float Note(int degree, int octaveShift = 0) const {
        // Rounding down, not towards zero, keeps the index valid below the tonic. In a major scale
        // on 72, degree -1 gives octave -1 and step 6, so 72 + 11 - 12 = 71; plain integer
        // division would give step -1.
        int n = static_cast<int>(style.scale.size());
        int octave = static_cast<int>(std::floor(static_cast<double>(degree) / n));
        int step = degree - octave * n;
        return static_cast<float>(style.tonic + style.scale[step] + 12 * (octave + octaveShift));
    }
    int ChordOf(int bar) const {
        // The bar must lie within 0..Bars() - 1, as nothing here checks it.
        int section = bar / 8;
        char letter = style.form[section];
        const auto& chords = letter == 'B' ? style.chordsB : style.chordsA;
        return chords[bar % 8];
    }
    bool IsChordTone(int degree, int chord) const {
        // The root, third and fifth of a chord lie 0, 2 and 4 scale steps above it in any octave.
        // The second % 7 handles negative differences: degree -2 against chord 3 is -5, which
        // becomes 2, a third.
        int d = ((degree - chord) % 7 + 7) % 7;
        return d == 0 || d == 2 || d == 4;
    }
    // Turns a position in sixteenths into seconds. Only odd sixteenths are delayed: with swing
    // 0.2, position 3 sounds at 3.2 while 2 and 4 stay put, so parts written in eighths keep
    // straight time.
    double Swung(double sixteenth) const {
        double whole = std::floor(sixteenth);
        bool off = static_cast<int>(whole) % 2 == 1;
        return (sixteenth + (off ? style.swing : 0.0)) * beat / 4;
    }
};

// A phrase's rhythm: note lengths in eighths, negative for rests.
std::vector<int> Rhythm(Dice& dice, int beats, int density) {
    // Indexed by density. Each row adds up to 8 eighths, one bar of four beats, and a new row must
    // as well, or the phrase would no longer fill its two bars.
    static const std::vector<std::vector<int>> four[3] = {
        {{4, 4}, {2, 2, 4}, {6, 2}, {4, 2, 2}, {3, 1, 4}, {8}},
        {{2, 2, 2, 2}, {3, 1, 2, 2}, {2, 1, 1, 4}, {1, 1, 2, 4}, {2, 2, 4}, {3, 3, 2}, {4, 2, 2}},
        {{1, 1, 1, 1, 2, 2}, {2, 1, 1, 2, 2}, {1, 1, 2, 1, 1, 2}, {3, 1, 1, 1, 2}, {2, 2, 1, 1, 2}}};
    // The same for three beats, where each row adds up to 6 eighths.
    static const std::vector<std::vector<int>> three[3] = {{{6}, {4, 2}, {2, 4}, {3, 3}},
                                                           {{2, 2, 2}, {3, 1, 2}, {4, 2}, {2, 1, 1, 2}},
                                                           {{1, 1, 2, 2}, {2, 1, 1, 1, 1}, {3, 1, 1, 1}, {2, 2, 1, 1}}};
    const auto& set = beats == 3 ? three[density] : four[density];
    std::vector<int> bars;
    // The two bars are drawn separately, so the same pattern can come twice.
    for (int b = 0; b < 2; ++b) {
        const auto& pick = set[dice.Below(static_cast<int>(set.size()))];
        bars.insert(bars.end(), pick.begin(), pick.end());
    }
    // The draw comes before the size test, so it is made for every rhythm. With more than three
    // notes the middle is never the last one: {4, 4, 6, 2} becomes {4, 4, -6, 2}. The phrase's
    // final note therefore always sounds, which the cadence in Pitches() relies on.
    if (dice.Chance(0.35f) && bars.size() > 3) bars[bars.size() / 2] = -bars[bars.size() / 2];  // a breath
    return bars;
}

bool IsTone(const Music& m, int degree, int chord) { return m.IsChordTone(degree, chord); }

struct MelodyNote {
    double eighth;  // from the phrase start
    int length;     // eighths
    // Scale degree with 0 as the tonic; it can be negative. Note() turns it into a pitch.
    int degree;
};

// Pitches for a rhythm over two bars of chords, walking the scale and
// landing on chord tones on the beats.
std::vector<MelodyNote> Pitches(Dice& dice, const Music& m, const std::vector<int>& rhythm, int firstBar,
                                int startDegree, bool cadence) {
    std::vector<MelodyNote> notes;
    const int eighthsPerBar = m.style.beats * 2;
    int at = 0, degree = startDegree;
    for (size_t i = 0; i < rhythm.size(); ++i) {
        int length = std::abs(rhythm[i]);
        if (rhythm[i] > 0) {
            // Each note is fitted to the chord of the bar it starts in, even if it is held into
            // the next. With 8 eighths per bar, a note at 10 belongs to the phrase's second bar.
            int bar = firstBar + at / eighthsPerBar;
            // The limit keeps ChordOf() inside the form should a phrase run past the last bar.
            int chord = m.ChordOf(std::min(bar, m.Bars() - 1));
            // Even eighths fall on a beat.
            bool strong = at % 2 == 0;
            int step = dice.Below(5) - 2;  // -2..2
            // Makes repeated pitches rare: a step of 0 comes up one time in five and survives four
            // times in ten, so about 8% of notes stay where they were before any snapping.
            if (step == 0 && dice.Chance(0.6f)) step = dice.Chance(0.5f) ? 1 : -1;
            degree += step;
            // Short notes between beats may leave the chord and act as passing notes. On a tie the
            // search goes up first: over chord 0, degree 3 becomes 4 rather than 2, while 5
            // becomes 4 because 6 is not in the chord.
            if (strong || length >= 3) {
                // Nearest chord tone.
                for (int d = 0; d < 4; ++d) {
                    if (IsTone(m, degree + d, chord)) {
                        degree += d;
                        break;
                    }
                    if (IsTone(m, degree - d, chord)) {
                        degree -= d;
                        break;
                    }
                }
            }
            // Keeps the tune in a singable span, and takes precedence over the chord tone just
            // found. In C major on 72 the limits are MIDI notes 69 and 88.
            degree = std::clamp(degree, -2, 9);
            bool last = i + 1 == rhythm.size();
            // Moves the closing note to the root of its bar's chord, in whichever octave lies
            // within three steps. Over chord 0, degree 6 goes up to 7; over chord 4, degree 0 goes
            // down to -3, so this may pass the lower limit above.
            if (last && cadence) {
                // Home: the nearest tonic or the chord's root.
                int root = chord;
                while (root + 7 <= degree + 3) root += 7;
                while (root > degree + 3) root -= 7;
                degree = root;
            }
            notes.push_back({static_cast<double>(at), length, degree});
        }
        // Rests move the time on too, which is why the length is taken without its sign.
        at += length;
    }
    return notes;
}

// Rhythms and pitches come from generators seeded by the section's letter, so a returning A has
// the same tune. The dice passed in decide only the grace notes, which may differ between repeats.
void WriteMelody(Music& m, Dice& dice) {
    const Style& st = m.style;
    const int eighthsPerBar = st.beats * 2;
    // One theme per section letter, so repeats are recognisable.
    for (size_t section = 0; section < st.form.size(); ++section) {
        char letter = st.form[section];
        Dice theme(st.seed * 31 + static_cast<uint32_t>(letter));
        std::vector<int> motif = Rhythm(theme, st.beats, st.density);
        // Drawn from the same generator after the motif, so swapping the two calls would change
        // every tune. It is one density level calmer, but not below 0.
        std::vector<int> answer = Rhythm(theme, st.beats, std::max(0, st.density - 1));
        // B sets out from the fifth of the scale and other letters from the third, so the sections
        // differ in height as well as in chords.
        int startDegree = letter == 'B' ? 4 : 2;
        for (int phrase = 0; phrase < 4; ++phrase) {
            int firstBar = static_cast<int>(section) * 8 + phrase * 2;
            // Four phrases of two bars: motif, motif again, answer, motif with a cadence.
            const auto& rhythm = phrase == 2 ? answer : motif;
            // Phrase 1 reuses the seed of phrase 0 but starts one degree higher. It takes the same
            // random steps, so it follows the opening's shape, bent where other chords pull the
            // notes elsewhere.
            Dice pitches(st.seed * 977 + static_cast<uint32_t>(letter) * 13 + (phrase == 1 ? 0 : phrase));
            auto notes = Pitches(pitches, m, rhythm, firstBar, startDegree + (phrase == 1 ? 1 : 0), phrase == 3);
            for (auto& n : notes) {
                // Note positions are in eighths and Swung() takes sixteenths, hence the doubling.
                double t = firstBar * m.bar + m.Swung(n.eighth * 2);
                // Sounding for 90% of the written length leaves a small gap between notes. At 120
                // bpm a length of 2 eighths lasts 0.45 seconds.
                double gate = n.length * m.beat / 2 * 0.9;
                // The first note of a bar is accented if it falls exactly on the bar line.
                float vel = (static_cast<int>(n.eighth) % eighthsPerBar == 0 ? 0.95f : 0.8f);
                // A quick, softer note one scale step above, 60 ms ahead of the main one. Before
                // the very first note there is no earlier time, so its start is held at 0.
                if (st.graceNotes && n.length >= 3 && dice.Chance(0.6f)) {
                    double grace = 0.06;
                    m.leadNotes.Play(m.lead, st.lead, std::max(0.0, t - grace), grace * 0.9,
                                     NoteHz(m.Note(n.degree + 1)), vel * 0.6f, true);
                }
                m.leadNotes.Play(m.lead, st.lead, t, gate, NoteHz(m.Note(n.degree)), vel, true);
            }
        }
    }
}

// Stacks thirds within the scale, so the scale decides whether a chord is major or minor. In a
// major key chord 0 gives offsets 0, 4, 7 and chord 1 gives 2, 5, 9, which is minor.
std::vector<float> ChordNotes(const Music& m, int chord, int octave) {
    return {m.Note(chord, octave), m.Note(chord + 2, octave), m.Note(chord + 4, octave)};
}

// Pad: the chord held for the whole bar.
void WritePad(Music& m) {
    // One octave below the melody, so the held chords sit under the tune.
    for (int b = 0; b < m.Bars(); ++b)
        for (float n : ChordNotes(m, m.ChordOf(b), -1))
            m.padNotes.Play(m.pad, m.style.pad, b * m.bar, m.bar * 0.98, NoteHz(n), 0.5f, true);
}

void WriteChords(Music& m) {
    const Style& st = m.style;
    for (int b = 0; b < m.Bars(); ++b) {
        int chord = m.ChordOf(b);
        double t0 = b * m.bar;
        auto tones = ChordNotes(m, chord, -1);
        const int sixteenths = st.beats * 4;
        switch (st.accompaniment) {
            case Accompaniment::Arpeggio8:
            case Accompaniment::Arpeggio16: {
                // Step in sixteenths: a bar of four beats gets 8 or 16 notes.
                int every = st.accompaniment == Accompaniment::Arpeggio8 ? 2 : 1;
                // Up and down the triad, with 3 standing for the root an octave higher. The count
                // restarts in each bar, so eight eighths play 0 1 2 3 2 1 0 1 and every bar begins
                // on the root.
                static const int order[] = {0, 1, 2, 3, 2, 1};
                int k = 0;
                for (int s = 0; s < sixteenths; s += every, ++k) {
                    int which = order[k % 6];
                    float n = which == 3 ? tones[0] + 12 : tones[which];
                    m.chordNotes.Play(m.chords, st.chords, t0 + m.Swung(s), every * m.beat / 4 * 0.9, NoteHz(n),
                                      s % 4 == 0 ? 0.85f : 0.65f, true);
                }
                break;
            }
            case Accompaniment::Strum: {
                static const int hits[] = {0, 6, 8, 12, 14};
                for (int h : hits) {
                    // A bar of three beats has 12 sixteenths, so the strokes at 12 and 14 are
                    // dropped.
                    if (h >= sixteenths) continue;
                    // The three notes enter 12 ms apart from low to high, as a hand crosses the
                    // strings.
                    for (int i = 0; i < 3; ++i)
                        m.chordNotes.Play(m.chords, st.chords, t0 + m.Swung(h) + 0.012 * i, m.beat * 0.8,
                                          NoteHz(tones[i]), h % 8 == 0 ? 0.8f : 0.6f, true);
                }
                break;
            }
            case Accompaniment::OomPah:
                // Starts at beat 1, leaving the first beat to the bass. The + 12 lifts the chord
                // back to the melody's octave.
                for (int beat = 1; beat < st.beats; ++beat)
                    for (float n : tones)
                        m.chordNotes.Play(m.chords, st.chords, t0 + beat * m.beat, m.beat * 0.5, NoteHz(n + 12), 0.6f,
                                          true);
                break;
            case Accompaniment::OffbeatStabs:
                // Halfway through each beat: sixteenths 2, 6, 10 and 14 in a bar of four.
                for (int s = 2; s < sixteenths; s += 4)
                    for (float n : tones)
                        m.chordNotes.Play(m.chords, st.chords, t0 + m.Swung(s), m.beat * 0.2, NoteHz(n), 0.7f, true);
                break;
            case Accompaniment::Bells:
                for (int beat = 0; beat < st.beats; ++beat) {
                    // Adding the bar number shifts the pattern: bar 0 plays tones 0 1 2 0 and bar
                    // 1 plays 1 2 0 1.
                    float n = tones[(beat + b) % 3] + 12;
                    m.chordNotes.Play(m.chords, st.chords, t0 + beat * m.beat, m.beat * 0.8, NoteHz(n), 0.6f, true);
                }
                break;
        }
    }
}

void WriteBass(Music& m) {
    const Style& st = m.style;
    for (int b = 0; b < m.Bars(); ++b) {
        int chord = m.ChordOf(b);
        float root = m.Note(chord, -2), fifth = m.Note(chord + 4, -2);
        // Folds high roots down so the line stays low, and moves the fifth along to stay above its
        // root. With tonic 72 the limit is 55: chord 4 in major stays at 55, but chord 5 at 57
        // drops to 45.
        if (root > st.tonic - 17) root -= 12, fifth -= 12;
        double t0 = b * m.bar;
        // Start and length are in sixteenths from the bar line; the note sounds for 90% of the
        // length.
        auto note = [&](double sixteenth, double sixteenths, float midi, float vel = 0.9f) {
            m.bassNotes.Play(m.bass, st.bass, t0 + m.Swung(sixteenth), sixteenths * m.beat / 4 * 0.9, NoteHz(midi), vel,
                             true);
        };
        // Each line but Waltz is laid out over 16 sixteenths, whatever the number of beats. In a
        // bar of three beats they would run into the next bar, so such a style needs Waltz.
        switch (st.bassLine) {
            case BassLine::RootFifth:
                note(0, 7, root);
                note(8, 7, fifth, 0.8f);
                break;
            case BassLine::Bounce8:
                for (int s = 0; s < 16; s += 2)
                    note(s, 1.6, s % 8 == 4 ? root + 12 : (s == 12 ? fifth : root), s % 4 ? 0.7f : 0.9f);
                break;
            // Repeated eighths on the root, jumping an octave at 6 and 14, just before the bar's
            // middle and its end.
            case BassLine::Pulse8:
                for (int s = 0; s < 16; s += 2)
                    note(s, 1.5, s == 6 || s == 14 ? root + 12 : root, s % 4 ? 0.65f : 0.95f);
                break;
            case BassLine::Drone: note(0, 15.5, root, 0.8f); break;
            case BassLine::Waltz: note(0, 3.5, root); break;
            case BassLine::Desert:
                note(0, 3, root);
                note(6, 1.5, root, 0.7f);
                note(8, 3, fifth, 0.8f);
                note(14, 1.5, root + 12, 0.6f);
                break;
        }
    }
}

void Hit(Music& m, const DrumLine& d, double t, float vel, uint32_t seed) {
    m.drumNotes.PlayDrum(m.drums, d.drum, t, vel, true, d.tune, seed);
}

void WriteDrums(Music& m) {
    const Style& st = m.style;
    const int sixteenths = st.beats * 4;
    for (int b = 0; b < m.Bars(); ++b) {
        double t0 = b * m.bar;
        // The last bar of each eight-bar section.
        bool fillBar = b % 8 == 7;
        for (size_t line = 0; line < st.drums.size(); ++line) {
            const DrumLine& d = st.drums[line];
            for (int s = 0; s < sixteenths && d.steps[s]; ++s) {
                char c = d.steps[s];
                if (c == '.') continue;
                float vel = c == 'x' ? 1.0f : 0.5f;
                Hit(m, d, t0 + m.Swung(s), vel, static_cast<uint32_t>(line * 8 + s % 4 + 1));
            }
        }
        // Played on top of the groove over the bar's last beat. Loudness climbs from 0.35 to 0.65
        // while the tuning falls from 1 to 0.88.
        if (fillBar) {
            // A short fill into the next section.
            for (int s = sixteenths - 4; s < sixteenths; ++s)
                m.drumNotes.PlayDrum(m.drums, st.beats == 3 ? Drum::TomHigh : Drum::Snare, t0 + m.Swung(s),
                                     0.35f + 0.1f * (s % 4), true, 1.0f - 0.04f * (s % 4), 900 + s);
        }
    }
}

Samples Render(const Style& st) {
    Music m(st);
    // One part after another, each added into the mix as soon as it is
    // written and then let go: a track is made on a worker thread while its
    // level plays, and holding all five parts at once took five times the
    // track's memory. The parts are added in the same order as ever, so the
    // sound is the same to the bit.
    auto mix = [&m](Samples& part, NoteCache& notes, float gain, const std::function<void()>& write) {
        // The part must have its full length before write() runs, as the notes are added into it.
        part.assign(m.out.size(), 0.0f);
        write();
        for (size_t i = 0; i < m.out.size(); ++i) m.out[i] += gain * part[i];
        // Swapping with an empty buffer gives the memory back, whereas clear() would keep the
        // capacity.
        Samples().swap(part);
        notes = NoteCache();
    };
    mix(m.lead, m.leadNotes, st.leadGain, [&] {
        Dice dice(m.style.seed);
        WriteMelody(m, dice);
        // The echo is applied to the lead alone, before it joins the mix. Its time follows the
        // tempo: 0.75 beats at 124 bpm is about 0.36 seconds.
        if (st.echoBeats > 0) LoopEcho(m.lead, st.echoBeats * m.beat, 0.3f, st.echoWet);
    });
    mix(m.chords, m.chordNotes, st.chordGain, [&] { WriteChords(m); });
    mix(m.bass, m.bassNotes, st.bassGain, [&] { WriteBass(m); });
    mix(m.pad, m.padNotes, st.padGain, [&] { WritePad(m); });
    mix(m.drums, m.drumNotes, st.drumGain, [&] { WriteDrums(m); });
    // From here on the steps work on the whole mix, so the parts share one room.
    LoopReverb(m.out, st.room, st.roomWet);
    LoopHighPass(m.out, 25);
    // Tracks led by plucked strings are peaky; this brings every track to
    // much the same loudness under the same peak.
    LoopLimit(m.out, 13);
    RemoveDc(m.out);
    // Last, because each step before it can change the peak.
    NormalizePeak(m.out, kMusicPeakDb);
    return m.out;
}

// Must match the length of what Render() returns, so it uses the same formula and the same
// rounding to whole samples as Music's constructor. Change one and the other has to follow.
double LengthOf(const Style& st) {
    return static_cast<double>(SamplesFor(60.0 / st.bpm * st.beats * st.form.size() * 8)) / kRate;
}

// Scales.
const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};
// The raised last step, 11 instead of 10, turns chord 4 into a major triad (7, 11, 14), which
// pulls more strongly back to the tonic.
const std::vector<int> kHarmonicMinor = {0, 2, 3, 5, 7, 8, 11};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
// Chords 0 and 1 are both major triads a semitone apart (0, 4, 7 and 1, 5, 8), a move the Desert
// tracks use often.
const std::vector<int> kPhrygianDominant = {0, 1, 4, 5, 7, 8, 10};

// Grooves.
const std::vector<DrumLine> kSpringGroove = {{Drum::Kick, "x.......x.o....."},
                                             {Drum::Clap, "....x.......x..."},
                                             {Drum::Shaker, "o.o.o.o.o.o.o.oo"},
                                             {Drum::WoodBlock, "......o.......o.", 1.2f}};
// In this groove only the Rim hits at steps 7 and 15 fall on odd sixteenths, so only they are
// moved by the style's swing.
const std::vector<DrumLine> kSpringSkip = {{Drum::Kick, "x.....x...x....."},
                                           {Drum::Snare, "....o.......o..."},
                                           {Drum::HatClosed, "o.o.o.o.o.o.o.o."},
                                           {Drum::Rim, "..o....o..o....o"}};
const std::vector<DrumLine> kSpringLight = {
    {Drum::Kick, "x.......x......."}, {Drum::Shaker, "..o...o...o...o."}, {Drum::WoodBlock, "....o.......o...", 1.0f}};
const std::vector<DrumLine> kWinterBells = {
    {Drum::Kick, "x.......x......."}, {Drum::SleighBells, "o.o.o.o.o.o.o.o."}, {Drum::Snare, "....o.......o..."}};
const std::vector<DrumLine> kWinterSoft = {
    {Drum::Kick, "x.........x....."}, {Drum::SleighBells, "....o.......o..."}, {Drum::Shaker, "..o...o...o...o."}};
const std::vector<DrumLine> kWinterSparse = {{Drum::SleighBells, "o...o...o...o..."}, {Drum::Kick, "x..............."}};
const std::vector<DrumLine> kMaqsum = {  // doum tek . tek doum . tek .
    {Drum::Doum, "x.......x.......", 1.0f},
    {Drum::Tek, "..x.x.....x.x...", 1.0f},
    {Drum::Tek, ".......o.......o", 1.3f},
    {Drum::Shaker, "o.o.o.o.o.o.o.o."}};
const std::vector<DrumLine> kSaidi = {
    {Drum::Doum, "x.....x.x.......", 1.0f}, {Drum::Tek, "..x.......x.x...", 1.0f}, {Drum::Clap, "....o.......o..."}};
const std::vector<DrumLine> kDesertWalk = {
    {Drum::Doum, "x.......x...x...", 0.9f}, {Drum::Tek, "....x.......x..o", 1.1f}, {Drum::Shaker, "..o...o...o...o."}};
// Twelve steps, for the three-beat style. A 16-step groove would be cut off after step 12 there.
const std::vector<DrumLine> kWaltz = {
    {Drum::TomLow, "x...........", 0.8f}, {Drum::Rim, "....o...o...", 0.8f}, {Drum::WoodBlock, "......o....o", 0.6f}};
const std::vector<DrumLine> kCreep = {{Drum::TomLow, "x.......x..o....", 0.7f},
                                      {Drum::Rim, "....o.......o...", 0.7f},
                                      {Drum::HatClosed, "..o...o...o...o."}};
const std::vector<DrumLine> kBones = {{Drum::Kick, "x.......x......."},
                                      {Drum::WoodBlock, "..o.o.....o.o...", 1.6f},
                                      {Drum::Snare, "....o.......o..."},
                                      {Drum::HatClosed, "o.o.o.o.o.o.o.o."}};
// The hat's loud strokes at steps 2, 6, 10 and 14 answer the kick on each beat.
const std::vector<DrumLine> kMachine = {{Drum::Kick, "x...x...x...x..."},
                                        {Drum::HatClosed, "o.xoo.xoo.xoo.xo"},
                                        {Drum::Clank, "..x.......x..o..", 1.0f},
                                        {Drum::Snare, "....x.......x..."}};
const std::vector<DrumLine> kPress = {{Drum::Kick, "x...x...x...x..."},
                                      {Drum::Clap, "....x.......x..."},
                                      {Drum::HatOpen, "..o...o...o...o."},
                                      {Drum::Anvil, "x..............o", 1.0f}};
const std::vector<DrumLine> kConveyor = {{Drum::Kick, "x.....x...x....."},
                                         {Drum::Snare, "....x.......x..x"},
                                         {Drum::HatClosed, "oooooooooooooooo"},
                                         {Drum::Clank, "......x.......x.", 1.3f}};

// One style per row of values reads as a table.
// clang-format off
std::vector<Style> Styles(const std::string& world) {
    using A = Accompaniment;
    using B = BassLine;
    // Names are matched exactly, and one that matches none of the tests gets the Factory tracks at
    // the end. A row's place in its list becomes its track number in DefineMusic(), so reordering
    // rows swaps the tracks behind the clip names.
    if (world == "Spring")
        return {
            {72, kMajor, 124, 4, {0, 4, 5, 3, 0, 4, 3, 4}, {3, 4, 2, 5, 1, 4, 0, 4}, "ABA",
             Flute(), Pluck(0.6f, 0.75f), RoundBass(), Pad(Wave::Triangle, 1800, 8),
             0.9f, 0.5f, 0.85f, 0.12f, A::Arpeggio8, B::RootFifth, kSpringGroove, 0.55f, 0.0f, 1, false,
             0.45f, 0.18f, 0.75f, 0.18f, 11},
            {67, kMajor, 132, 4, {0, 3, 4, 0, 5, 3, 1, 4}, {3, 0, 4, 5, 3, 0, 1, 4}, "ABA",
             SoftChip(0.3f), Marimba(), PulseBass(), Pad(Wave::Saw, 1200, 10),
             0.6f, 0.7f, 0.8f, 0.08f, A::Arpeggio8, B::Bounce8, kSpringSkip, 0.55f, 0.12f, 1, false,
             0.35f, 0.15f, 0.5f, 0.2f, 12},
            {65, kMajor, 112, 4, {0, 5, 3, 4, 0, 5, 1, 4}, {3, 4, 0, 5, 3, 4, 1, 4}, "AB",
             Whistle(), Pluck(0.9f, 0.55f), RoundBass(), Pad(Wave::Triangle, 1500, 6),
             0.8f, 0.55f, 0.85f, 0.12f, A::Strum, B::RootFifth, kSpringLight, 0.5f, 0.2f, 1, false,
             0.5f, 0.2f, 0.75f, 0.2f, 13},
        };
    if (world == "Winter")
        return {
            {74, kMajor, 88, 4, {0, 5, 3, 4, 0, 2, 3, 4}, {3, 0, 5, 4, 3, 2, 1, 4}, "AB",
             Celesta(0.7f), Celesta(0.5f), RoundBass(), Pad(Wave::Saw, 1100, 14),
             0.8f, 0.35f, 0.7f, 0.22f, A::Arpeggio8, B::Drone, kWinterBells, 0.45f, 0.0f, 1, false,
             0.75f, 0.3f, 0.75f, 0.25f, 21},
            {69, kMinor, 96, 4, {0, 5, 2, 6, 0, 5, 3, 4}, {5, 6, 0, 4, 5, 3, 6, 4}, "AB",
             MusicBox(), Celesta(0.4f), RoundBass(), Pad(Wave::Saw, 900, 16),
             0.85f, 0.4f, 0.7f, 0.25f, A::Bells, B::RootFifth, kWinterSoft, 0.4f, 0.0f, 1, false,
             0.8f, 0.32f, 0.5f, 0.25f, 22},
            {75, kMajor, 80, 4, {0, 3, 5, 4, 0, 3, 1, 4}, {5, 3, 0, 4, 5, 2, 3, 4}, "AB",
             Flute(), Pluck(1.2f, 0.35f), RoundBass(), Pad(Wave::Triangle, 1300, 10),
             0.75f, 0.55f, 0.7f, 0.2f, A::Arpeggio8, B::Drone, kWinterSparse, 0.4f, 0.0f, 0, false,
             0.8f, 0.3f, 1.0f, 0.22f, 23},
        };
    // The one world with grace notes. The first lead has a release of 0.45 instead of 0.12, so its
    // strings ring on after each note.
    if (world == "Desert")
        return {
            {64, kPhrygianDominant, 100, 4, {0, 1, 0, 6, 0, 1, 6, 0}, {3, 1, 0, 6, 3, 1, 6, 0}, "AB",
             Pluck(1.4f, 0.8f, 0.45f), Pluck(0.5f, 0.6f), Pluck(0.8f, 0.3f), Pad(Wave::Saw, 700, 6),
             0.95f, 0.35f, 0.8f, 0.14f, A::Strum, B::Desert, kMaqsum, 0.6f, 0.0f, 2, true,
             0.45f, 0.18f, 0.75f, 0.15f, 31},
            {62, kHarmonicMinor, 108, 4, {0, 6, 5, 4, 0, 3, 4, 0}, {3, 4, 0, 5, 3, 1, 4, 0}, "ABA",
             Ney(), Pluck(0.6f, 0.7f), Pluck(0.8f, 0.3f), Pad(Wave::Saw, 800, 8),
             0.85f, 0.45f, 0.8f, 0.15f, A::Arpeggio8, B::Desert, kSaidi, 0.6f, 0.0f, 1, true,
             0.55f, 0.2f, 0.5f, 0.18f, 32},
            {69, kPhrygianDominant, 92, 4, {0, 1, 6, 0, 3, 1, 6, 0}, {6, 5, 1, 0, 6, 5, 1, 0}, "AB",
             Reed(), Pluck(0.5f, 0.8f), Pluck(0.9f, 0.3f), Pad(Wave::Saw, 650, 6),
             0.6f, 0.4f, 0.8f, 0.16f, A::OffbeatStabs, B::Drone, kDesertWalk, 0.6f, 0.0f, 1, true,
             0.5f, 0.2f, 0.75f, 0.18f, 33},
        };
    // The first row is the only one in three beats, so its accompaniment, bass and groove are the
    // waltz kinds and must be changed together. It also has no echo.
    if (world == "Graveyard")
        return {
            {62, kHarmonicMinor, 132, 3, {0, 4, 0, 4, 5, 3, 4, 0}, {3, 0, 4, 0, 3, 5, 4, 4}, "ABA",
             Theremin(), Pluck(0.4f, 0.95f), Pluck(0.6f, 0.4f), Organ(),
             0.75f, 0.35f, 0.8f, 0.1f, A::OomPah, B::Waltz, kWaltz, 0.5f, 0.0f, 1, false,
             0.7f, 0.28f, 0.0f, 0.0f, 41},
            {69, kHarmonicMinor, 92, 4, {0, 5, 3, 4, 0, 5, 1, 4}, {5, 3, 0, 4, 5, 3, 1, 4}, "AB",
             Organ(), Pluck(0.5f, 0.5f), Pluck(0.7f, 0.35f), Pad(Wave::Square, 900, 8),
             0.5f, 0.45f, 0.9f, 0.16f, A::Arpeggio8, B::RootFifth, kCreep, 0.55f, 0.0f, 1, false,
             0.7f, 0.28f, 0.75f, 0.15f, 42},
            {64, kMinor, 104, 4, {0, 5, 6, 4, 0, 3, 6, 4}, {5, 6, 0, 4, 3, 5, 6, 4}, "AB",
             MusicBox(), Marimba(), Pluck(0.7f, 0.4f), Pad(Wave::Saw, 800, 20),
             0.8f, 0.5f, 0.85f, 0.2f, A::Arpeggio16, B::RootFifth, kBones, 0.5f, 0.1f, 1, false,
             0.75f, 0.3f, 0.75f, 0.2f, 43},
        };
    // Factory.
    return {
        {64, kDorian, 128, 4, {0, 0, 6, 3, 0, 0, 5, 6}, {3, 3, 0, 0, 5, 6, 3, 6}, "ABA",
         SoftChip(0.25f), Stab(), SawBass(320), Pad(Wave::Saw, 700, 12),
         0.55f, 0.5f, 0.85f, 0.1f, A::OffbeatStabs, B::Pulse8, kMachine, 0.6f, 0.0f, 1, false,
         0.35f, 0.15f, 0.75f, 0.2f, 51},
        {60, kMinor, 120, 4, {0, 5, 2, 6, 0, 5, 3, 4}, {5, 6, 0, 0, 5, 6, 3, 4}, "ABA",
         Reed(), ArpChip(), SawBass(280), Pad(Wave::Saw, 800, 14),
         0.5f, 0.45f, 0.85f, 0.12f, A::Arpeggio16, B::Pulse8, kPress, 0.6f, 0.0f, 1, false,
         0.4f, 0.15f, 0.5f, 0.2f, 52},
        {67, kDorian, 136, 4, {0, 3, 0, 6, 0, 3, 5, 6}, {5, 6, 0, 3, 5, 6, 3, 3}, "ABA",
         SoftChip(0.5f), Marimba(), PulseBass(), Pad(Wave::Square, 900, 10),
         0.55f, 0.55f, 0.85f, 0.1f, A::Arpeggio8, B::Bounce8, kConveyor, 0.6f, 0.0f, 2, false,
         0.35f, 0.15f, 0.75f, 0.18f, 53},
    };
}
// clang-format on

}  // namespace

void DefineMusic() {
    for (const char* world : kMusicWorlds) {
        auto styles = Styles(world);
        for (size_t i = 0; i < styles.size(); ++i) {
            // The copy is captured by value below, because the list is gone by the time a track is
            // rendered.
            Style st = styles[i];
            // Only the name and length are worked out here; composing waits until the function
            // passed along is called.
            engine::AudioClips::Define(MusicClipName(world, static_cast<int>(i)), LengthOf(st), true,
                                       [st] { return Render(st); });
        }
    }
}

}  // namespace level::clips
