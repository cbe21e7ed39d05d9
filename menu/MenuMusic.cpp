// The menu's tunes. The menu's own: a light, looping piece in C major at 104 beats a minute,
// eight bars of plucked chords, a bell melody, a round bass and soft drums.
#include "engine/audio.h"
#include "menu/MenuLook.h"

namespace menu {

namespace {

using namespace engine::synth;

constexpr double kBeat = 60.0 / 104;
constexpr int kBars = 8;
constexpr double kLength = kBars * 4 * kBeat;

Voice Pluck() {
    Voice v;
    v.pluckDecay = 0.9f;
    v.pluckBrightness = 0.55f;
    v.gain = 0.5f;
    return v;
}

Voice BellVoice() {
    Voice v;
    v.fmRatio = 3.5f;
    v.fmIndex = 1.6f;
    v.fmDecay = 0.25f;
    v.env = {0.002f, 0.5f, 0.0f, 0.3f};
    v.gain = 0.45f;
    return v;
}

Voice Bass() {
    Voice v;
    v.wave = Wave::Triangle;
    v.env = {0.004f, 0.3f, 0.6f, 0.08f};
    v.gain = 0.7f;
    return v;
}

Samples Render() {
    Samples s(SamplesFor(kLength), 0.0f);
    NoteCache cache;
    const Voice pluck = Pluck(), bell = BellVoice(), bass = Bass();
    // C, Am, F, G, twice; each chord as root, third, fifth (MIDI notes).
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int melody[kBars][4] = {{76, 74, 72, 74}, {72, 69, 67, 69}, {69, 72, 77, 76}, {74, 71, 67, 71},
                                  {76, 79, 76, 74}, {72, 76, 72, 69}, {65, 69, 72, 77}, {74, 72, 71, 67}};
    for (int bar = 0; bar < kBars; ++bar) {
        const double t0 = bar * 4 * kBeat;
        const auto& chord = chords[bar % 4];
        for (int step = 0; step < 8; ++step) {  // eighth-note arpeggio
            const int note = chord[step % 3] + (step >= 4 ? 12 : 0);
            cache.Play(s, pluck, t0 + step * kBeat / 2, kBeat / 2, NoteHz(static_cast<float>(note)),
                       step % 2 ? 0.55f : 0.8f, true);
        }
        for (int beat = 0; beat < 4; ++beat) {
            cache.Play(s, bell, t0 + beat * kBeat, kBeat * 0.9, NoteHz(static_cast<float>(melody[bar][beat])), 0.8f,
                       true);
            cache.PlayDrum(s, beat % 2 ? Drum::Rim : Drum::Kick, t0 + beat * kBeat, 0.5f, true);
            cache.PlayDrum(s, Drum::Shaker, t0 + (beat + 0.5) * kBeat, 0.25f, true);
        }
        cache.Play(s, bass, t0, 2 * kBeat * 0.9, NoteHz(static_cast<float>(chord[0] - 24)), 0.9f, true);
        cache.Play(s, bass, t0 + 2 * kBeat, 2 * kBeat * 0.9, NoteHz(static_cast<float>(chord[2] - 24)), 0.8f, true);
    }
    LoopReverb(s, 0.55f, 0.18f);
    NormalizePeak(s, -9);
    return s;
}

// The intro's eight seconds: the chords climbing under a quickening
// arpeggio while the worlds pass, then a bright hit as the title lands
// (5 s in) and a ringing final chord.
constexpr double kIntroLength = 8.0;

Samples RenderIntro() {
    Samples s(SamplesFor(kIntroLength), 0.0f);
    NoteCache cache;
    const Voice pluck = Pluck(), bell = BellVoice(), bass = Bass();
    const int roots[5] = {48, 52, 53, 55, 57};  // one a world: C, E, F, G, A
    for (int w = 0; w < 5; ++w) {
        const double t0 = w * 1.0;
        const int r = roots[w];
        const int chord[3] = {r + 12, r + 16 - (w == 1 || w == 4 ? 1 : 0), r + 19};
        for (int k = 0; k < 8; ++k)
            cache.Play(s, pluck, t0 + k * 0.125, 0.12, NoteHz(static_cast<float>(chord[k % 3] + 12 * (k / 3 % 2))),
                       0.5f + 0.05f * w);
        cache.Play(s, bass, t0, 0.9, NoteHz(static_cast<float>(r - 12)), 0.8f);
        cache.PlayDrum(s, Drum::Kick, t0, 0.5f);
        cache.PlayDrum(s, Drum::Shaker, t0 + 0.5, 0.3f);
    }
    cache.PlayDrum(s, Drum::Crash, 5.0, 0.7f);
    cache.PlayDrum(s, Drum::Kick, 5.0, 0.9f);
    for (int note : {60, 64, 67, 72, 76}) cache.Play(s, bell, 5.0, 2.2, NoteHz(static_cast<float>(note)), 0.7f);
    cache.Play(s, bass, 5.0, 2.4, NoteHz(36), 0.9f);
    const int tune[6] = {79, 76, 79, 84, 83, 84};
    for (int k = 0; k < 6; ++k) cache.Play(s, bell, 5.6 + k * 0.2, 0.3, NoteHz(static_cast<float>(tune[k])), 0.6f);
    LoopReverb(s, 0.5f, 0.15f);
    // Fade the last half second so the clip ends in silence.
    const size_t fadeFrom = SamplesFor(kIntroLength - 0.5);
    for (size_t i = fadeFrom; i < s.size(); ++i) s[i] *= 1.0f - float(i - fadeFrom) / float(s.size() - fadeFrom);
    NormalizePeak(s, -6);
    return s;
}

}  // namespace

void DefineMenuMusic() {
    engine::AudioClips::Define(kMenuMusicClip, kLength, true, Render);
    engine::AudioClips::Define(kIntroThemeClip, kIntroLength, false, RenderIntro);
}

}  // namespace menu
