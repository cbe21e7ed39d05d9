/*
 * Builds the bosses' sound clips from synthesised voices, drums and noise. DefineBossClips gives
 * each clip a name, a length and a recipe; Clip wraps the recipe in the shared finishing steps and
 * hands the whole to AudioClips. Growl and Groan are the voices that several recipes share.
 */
#include "enemies/BossSounds.h"

#include "engine/audio.h"

#include <functional>
#include <string>

namespace enemies {

namespace {

using namespace engine::synth;

// About half of full scale: 10^(-6/20) is roughly 0.5.
constexpr float kPeakDb = -6.0f;  // as loud as the game's other effects

// The lambda holds copies of its arguments, so it can run after Clip has returned. Levelling comes
// last because the filters and fades change the peak; the volumes inside a recipe therefore only
// set its parts against each other. Looping clips get no fades, which would be heard as a dip at
// every repeat.
void Clip(const std::string& name, double seconds, bool loops, std::function<void(Samples&)> recipe) {
    engine::AudioClips::Define(name, seconds, loops, [seconds, loops, recipe] {
        Samples s(SamplesFor(seconds), 0.0f);
        recipe(s);
        if (loops) LoopHighPass(s, 20);
        else HighPass(s, 20);
        RemoveDc(s);
        if (!loops) FadeEnds(s, 0.001, 0.02);
        NormalizePeak(s, kPeakDb);
        return s;
    });
}

Envelope Env(float a, float d, float s, float r) { return Envelope{a, d, s, r}; }

// A low growl through a closing filter: the giant's voice.
Voice Growl(float cutoff) {
    Voice v;
    v.wave = Wave::Saw;
    v.unison = 3;
    v.detuneCents = 25;
    v.cutoffHz = cutoff;
    v.cutoffEnvHz = cutoff;
    v.resonance = 0.35f;
    v.vibratoHz = 9;
    v.vibratoCents = 45;
    v.noise = 0.2f;
    v.env = Env(0.03f, 0.3f, 0.6f, 0.2f);
    return v;
}

// Plays a gliding saw into a buffer of its own, then writes two band-passed copies, around 480 and
// 900 Hz, over s, the second at half strength. Whatever s held before is lost; only the breath
// noise comes on top.
void Groan(Samples& s, float hz, float glide, double length, uint32_t seed) {
    Samples raw(s.size(), 0.0f);
    Voice v;
    v.wave = Wave::Saw;
    v.glideFrom = glide;
    v.glideTime = float(length * 0.8);
    v.vibratoHz = 4.5f;
    v.vibratoCents = 60;
    v.noise = 0.2f;
    v.env = Env(0.1f, 0.4f, 0.7f, 0.3f);
    Play(raw, v, 0, length, hz, 1.0f);
    Filter oh, ah;
    oh.Set(480, 0.8f);
    ah.Set(900, 0.75f);
    for (size_t i = 0; i < s.size(); ++i) s[i] = oh.BandPass(raw[i]) + 0.5f * ah.BandPass(raw[i]);
    NoiseBurst(s, 0, length, Env(0.05f, 0.3f, 0.3f, 0.2f), {900, 500}, 0.08f, seed);
}

}  // namespace

void DefineBossClips() {
    // Heavy footfalls, two a second, with a grumble between.
    Clip(kGiantPatrolClip, 1.0, true, [](Samples& s) {
        for (double at : {0.0, 0.5}) PlayDrum(s, Drum::Kick, at, 0.9f, true, 0.6f, 201);
        Voice hum = Growl(260);
        hum.env = Env(0.2f, 0.3f, 0.5f, 0.2f);
        Play(s, hum, 0.1, 0.6, 55, 0.25f, true);
    });
    // Quick footfalls under a long roar.
    Clip(kGiantFollowClip, 1.2, true, [](Samples& s) {
        // Beats at 0, 0.3, 0.6 and 0.9 s in a 1.2 s loop keep the rhythm even across the seam.
        for (int k = 0; k < 4; ++k) PlayDrum(s, Drum::Kick, 0.3 * k, 0.8f, true, 0.7f, 210 + k);
        Voice roar = Growl(500);
        roar.glideFrom = 1.4f;
        roar.glideTime = 0.3f;
        Play(s, roar, 0.05, 0.9, 62, 0.6f, true);
    });
    // A wind-up and a crash of the fist on the ground.
    Clip(kGiantAttackClip, 0.9, false, [](Samples& s) {
        Chirp(s, Wave::Saw, {90, 220}, 0, 0.35, Env(0.05f, 0.2f, 0.6f, 0.05f), 0.4f);
        NoiseBurst(s, 0, 0.35, Env(0.2f, 0.1f, 0.5f, 0.05f), {600, 3000}, 0.3f, 220);
        PlayDrum(s, Drum::Kick, 0.38, 1.0f, false, 0.5f, 221);
        PlayDrum(s, Drum::Crash, 0.38, 0.5f, false, 0.6f, 222);
        Reverb(s, 0.5f, 0.25f);
    });
    // Earth breaking and a rising moan.
    Clip(kZombieRiseClip, 1.4, false, [](Samples& s) {
        NoiseBurst(s, 0, 0.6, Env(0.01f, 0.25f, 0.3f, 0.2f), {300, 1200}, 0.7f, 230, 0.3f);
        for (int k = 0; k < 5; ++k) PlayDrum(s, Drum::WoodBlock, 0.08 * k, 0.35f, false, 0.5f, 231 + k);
        // Groan overwrites its buffer, so the moan is made apart and mixed in; otherwise the noise
        // and knocks above would be wiped out.
        Samples moan(s.size(), 0.0f);
        Groan(moan, 110, 0.7f, 1.0, 236);
        for (size_t i = 0; i < s.size(); ++i) s[i] += 0.8f * moan[i];
        Reverb(s, 0.6f, 0.3f);
    });
    // A swish of falling noise over a short snarl that drops an octave, from 180 to 90.
    Clip(kZombieAttackClip, 0.5, false, [](Samples& s) {
        NoiseBurst(s, 0, 0.18, Env(0.005f, 0.08f, 0.2f, 0.05f), {5000, 800}, 0.8f, 240);
        Chirp(s, Wave::Square, {180, 90}, 0.05, 0.3, Env(0.01f, 0.1f, 0.4f, 0.1f), 0.35f);
    });
    // The groans end 0.3 to 0.4 s before their clips do, which leaves room for the 0.3 s release.
    Clip(kZombieGroanClips[0], 1.6, false, [](Samples& s) { Groan(s, 98, 1.25f, 1.2, 250); });
    Clip(kZombieGroanClips[1], 1.8, false, [](Samples& s) { Groan(s, 87, 0.85f, 1.4, 251); });
    Clip(kZombieFollowClips[0], 0.9, false, [](Samples& s) { Groan(s, 130, 1.5f, 0.6, 260); });
    Clip(kZombieFollowClips[1], 1.0, false, [](Samples& s) { Groan(s, 145, 0.8f, 0.7, 261); });
}

}  // namespace enemies
