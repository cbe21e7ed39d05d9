// The game's sound effects, made with the engine's synthesiser. Each one is
// a short recipe; all peak at the same level so the sources' volumes alone
// set the balance.
#include "level/SoundManagerClips.h"

#include "engine/audio.h"

#include <cmath>
#include <functional>
#include <utility>

namespace level::clips {

namespace {

using namespace engine::synth;
using engine::AudioClips;

// The one list of clip names, filled by OneShot and Loop in the order of definition. Being a local
// static, it is built on first use and so is ready for whichever caller comes first.
std::vector<std::string>& Names() {
    static std::vector<std::string> names;
    return names;
}

// A one-shot effect: rendered into `seconds`, faded at the ends, levelled.
void OneShot(const std::string& name, double seconds, std::function<void(Samples&)> recipe) {
    Names().push_back(name);
    // Only registers the clip: the lambda runs when the sound is rendered, long after this call
    // may have returned, so it holds its own copies of seconds and recipe.
    AudioClips::Define(name, seconds, false, [seconds, recipe] {
        // Starts from silence because recipes layer their voices by adding into the buffer.
        Samples s(SamplesFor(seconds), 0.0f);
        recipe(s);
        HighPass(s, 20);  // pulse waves carry an offset that follows their envelope
        RemoveDc(s);
        // Brings both ends to zero, so that a tail cut off by the clip's length does not click.
        FadeEnds(s, 0.001, 0.015);
        // Comes last, since the filtering and fading before it would change a peak that was
        // already set.
        NormalizePeak(s, kEffectPeakDb);
        return s;
    });
}

// A loop: everything rendered wrapped, so its end runs into its start.
void Loop(const std::string& name, double seconds, float peakDb, std::function<void(Samples&)> recipe) {
    Names().push_back(name);
    // Unlike OneShot there is no fade, which would be heard as a dip at the join on every pass.
    // Recipes must keep to the wrapped forms: the final true given to Play, and LoopReverb in
    // place of Reverb.
    AudioClips::Define(name, seconds, true, [seconds, peakDb, recipe] {
        Samples s(SamplesFor(seconds), 0.0f);
        recipe(s);
        LoopHighPass(s, 20);
        RemoveDc(s);
        NormalizePeak(s, peakDb);
        return s;
    });
}

// Fills the envelope by position. Attack, decay and release are times in seconds, sustain is a
// level; a sustain of 0 lets a note die away however long it is held.
Envelope Env(float attack, float decay, float sustain, float release) {
    return Envelope{attack, decay, sustain, release};
}

// The bright pulse voice behind many recipes. It is returned by value, so a recipe can change the
// filter or envelope of its own copy. A width of 0.5 is an even square wave; smaller values sound
// thinner.
Voice Chip(float pulseWidth = 0.5f) {
    Voice v;
    v.wave = Wave::Square;
    v.pulseWidth = pulseWidth;
    v.cutoffHz = 5000;
    v.resonance = 0.1f;
    v.env = Env(0.002f, 0.12f, 0.35f, 0.06f);
    return v;
}

// A struck tone made by frequency modulation. A ratio that is not a whole number, such as 3.5,
// gives partials off the harmonic series, which the ear takes for metal. The modulation decays in
// 0.6 of the ring time, so a ring of 0.5 loses its brightness over 0.3 while the note sounds on.
Voice Bell(float ratio = 3.5f, float index = 2.2f, float ring = 0.35f) {
    Voice v;
    v.fmRatio = ratio;
    v.fmIndex = index;
    v.fmDecay = ring * 0.6f;
    v.env = Env(0.002f, ring, 0.0f, 0.25f);
    return v;
}

// The gentler counterpart of Chip: a slower attack, and a filter left at the engine's defaults.
Voice Soft(Wave w) {
    Voice v;
    v.wave = w;
    v.env = Env(0.004f, 0.15f, 0.4f, 0.08f);
    return v;
}

// Up-gliding sine drops: bubbles.
void Bubble(Samples& s, double at, float from, float to, double length, float gain) {
    // Decay and release scale with the length, so short and long drops keep one shape: a length of
    // 0.09 gives a decay of 0.054 and a release of 0.036.
    Chirp(s, Wave::Sine, {from, to}, at, length, Env(0.003f, length * 0.6f, 0.2f, length * 0.4f), gain);
}

// The shared explosion: a sine body falling from high to low, a noise burst whose band moves from
// noiseFrom to noiseTo, and crackle on top. It always begins at the start of the buffer, so a
// later blast has to be rendered apart and mixed in. The seed fixes the noise, so each render of a
// clip is the same.
void Boom(Samples& s, float low, float high, float decay, float noiseFrom, float noiseTo, double length,
          uint32_t seed) {
    Voice body;
    body.wave = Wave::Sine;
    // The glide start is a multiple of the note's own pitch, hence the ratio: 120 over 42 begins
    // about 2.86 times above the final pitch.
    body.glideFrom = high / low;
    body.glideTime = 0.25f;
    body.env = Env(0.002f, decay, 0.0f, 0.2f);
    Play(s, body, 0, length * 0.6, low, 1.0f);
    NoiseBurst(s, 0, length, Env(0.002f, decay * 0.9f, 0.0f, length * 0.4f), {noiseFrom, noiseTo}, 0.9f, seed, 0.15f);
    // Crackle: short bright pops thinning out.
    Noise r(seed * 7 + 1);
    // Apart from the jitter the pops are evenly spaced over about half the length: for 1.4 seconds
    // they are 0.055 apart. Dividing by 16 rather than 14 keeps the last one audible, with the
    // gain going from 0.25 down to about 0.047.
    for (int k = 0; k < 14; ++k) {
        double at = 0.05 + (k / 14.0) * length * 0.55 + 0.03 * r.Next();
        NoiseBurst(s, std::max(0.0, at), 0.03, Env(0.001f, 0.008f, 0.0f, 0.01f), {4000, 1500}, 0.25f * (1 - k / 16.0f),
                   seed + k);
    }
}

// Registers every effect without rendering any. The names are the link to the SoundManager's
// table, which refers to clips by string, so a rename must be made in both places. Some clips,
// such as playerDeath and buttonClick, are not in that table. Recipes may run on worker threads,
// so each keeps its voices, filters and noise generators local and shares no changing state.
void DefineAll() {
    // Pickups.
    OneShot("coin", 0.45, [](Samples& s) {
        Voice v = Chip(0.25f);
        v.env = Env(0.002f, 0.09f, 0.0f, 0.05f);
        Play(s, v, 0.0, 0.07, NoteHz(83), 0.8f);  // B5
        // The second note starts as the first one's hold ends; its 0.2 hold and 0.18 release
        // finish at 0.45, exactly the clip's length, so a longer note would be cut.
        v.env = Env(0.002f, 0.16f, 0.0f, 0.18f);
        Play(s, v, 0.07, 0.2, NoteHz(88), 1.0f);  // E6
        Echo(s, 0.09, 0.25f, 0.2f);
    });
    OneShot("key", 1.1, [](Samples& s) {
        Voice v = Bell(3.5f, 1.8f, 0.5f);
        const float notes[] = {79, 83, 86, 91};  // G6 B6 D7 G7
        for (int i = 0; i < 4; ++i) Play(s, v, 0.065 * i, 0.25, NoteHz(notes[i]), 0.8f + 0.05f * i);
        Voice shimmer = Bell(7.0f, 0.8f, 0.6f);
        // Enters at 0.26, one step of 0.065 after the fourth note, so it continues the run instead
        // of sounding with it.
        Play(s, shimmer, 0.26, 0.3, NoteHz(98), 0.25f);
        Reverb(s, 0.4f, 0.35f);
    });
    OneShot("chestOpen", 1.2, [](Samples& s) {
        // Hinge creak, lid thump, then a sparkle of what is inside.
        Voice creak;
        creak.wave = Wave::Saw;
        creak.cutoffHz = 900;
        creak.resonance = 0.7f;
        // Vibrato this fast is heard as a judder rather than a wavering pitch, which makes the
        // glide creak.
        creak.vibratoHz = 23;
        creak.vibratoCents = 120;
        creak.glideFrom = 0.7f;
        creak.glideTime = 0.4f;
        creak.env = Env(0.03f, 0.3f, 0.6f, 0.08f);
        Play(s, creak, 0.0, 0.35, 140, 0.5f);
        PlayDrum(s, Drum::TomLow, 0.4, 0.7f, false, 0.8f);
        Voice v = Bell(3.0f, 1.5f, 0.45f);
        const float notes[] = {84, 88, 91, 96};
        // The chord is spread from 0.48 to 0.63, just behind the thump at 0.4.
        for (int i = 0; i < 4; ++i) Play(s, v, 0.48 + 0.05 * i, 0.2, NoteHz(notes[i]), 0.55f);
        Reverb(s, 0.45f, 0.3f);
    });

    // The character.
    OneShot("jump", 0.26, [](Samples& s) {
        Chirp(s, Wave::Square, {250, 640}, 0, 0.22, Env(0.003f, 0.1f, 0.3f, 0.08f), 0.55f);
        // The same sweep an octave below the square wave, at half of both frequencies, to give the
        // jump some body.
        Chirp(s, Wave::Triangle, {125, 320}, 0, 0.22, Env(0.003f, 0.1f, 0.4f, 0.08f), 0.6f);
        Filter f;
        f.Set(4200, 0.1f);
        // The filter carries its state from sample to sample, so the mix must pass through it once
        // and in order.
        for (auto& x : s) x = f.LowPass(x);
    });
    Loop("run", 0.56, kEffectPeakDb, [](Samples& s) {
        // Two footfalls, left and right a little different.
        for (int step = 0; step < 2; ++step) {
            // Steps fall at 0 and 0.28, half the clip's 0.56, so the gap across the loop's join
            // equals the gap inside it. Changing the clip's length means changing this step too.
            double at = 0.28 * step;
            // Lowers the second step: its thud falls from 85 to 76.5 Hz and its scuff cutoff from
            // 1400 to 1260.
            float tune = step == 0 ? 1.0f : 0.9f;
            Voice thud;
            thud.wave = Wave::Sine;
            thud.glideFrom = 1.6f;
            thud.glideTime = 0.03f;
            thud.env = Env(0.002f, 0.035f, 0.0f, 0.05f);
            Play(s, thud, at, 0.03, 85 * tune, 0.9f, true);
            Voice scuff;
            scuff.wave = Wave::Noise;
            scuff.cutoffHz = 1400 * tune;
            scuff.resonance = 0.2f;
            scuff.env = Env(0.004f, 0.03f, 0.0f, 0.04f);
            Play(s, scuff, at + 0.005, 0.04, 100, 0.7f, true);
            // Copied from scuff to keep its noise wave and resonance; only the cutoff and the
            // envelope differ.
            Voice grit = scuff;
            grit.cutoffHz = 6000;
            grit.env = Env(0.002f, 0.012f, 0.0f, 0.02f);
            Play(s, grit, at + 0.02, 0.015, 100, 0.25f, true);
        }
    });
    OneShot("shoot", 0.32, [](Samples& s) {
        // Two falling sweeps give the shot its pitch, and the short noise burst below gives it its
        // attack.
        Chirp(s, Wave::Saw, {1500, 170}, 0, 0.22, Env(0.001f, 0.07f, 0.2f, 0.06f), 0.55f);
        Chirp(s, Wave::Square, {760, 95}, 0, 0.2, Env(0.001f, 0.06f, 0.15f, 0.05f), 0.3f);
        NoiseBurst(s, 0, 0.07, Env(0.001f, 0.02f, 0.0f, 0.03f), {8000, 1200}, 0.5f, 11);
        Echo(s, 0.06, 0.2f, 0.2f);
    });
    OneShot("playerDeath", 1.2, [](Samples& s) {
        // A falling "wah, wah, wah, waaah".
        Voice v = Chip(0.4f);
        v.cutoffHz = 2500;
        // A ratio of 1.06 is about one semitone, so each note slides down from the pitch of the
        // one before it.
        v.glideFrom = 1.06f;
        v.glideTime = 0.12f;
        v.env = Env(0.01f, 0.08f, 0.4f, 0.06f);
        const float notes[] = {71, 70, 69};
        for (int i = 0; i < 3; ++i) Play(s, v, 0.18 * i, 0.14, NoteHz(notes[i]), 0.8f);
        // Changed only after the three short notes, so that just the long last one wavers. That
        // one starts at 0.54, the next step of 0.18, a semitone lower again.
        v.vibratoHz = 6;
        v.vibratoCents = 45;
        v.vibratoDelay = 0.1f;
        v.env = Env(0.01f, 0.3f, 0.6f, 0.2f);
        Play(s, v, 0.54, 0.45, NoteHz(68), 0.9f);
    });

    // Potions: each colour its own character.
    OneShot("redPotion", 0.9, [](Samples& s) {
        Bubble(s, 0.0, 280, 620, 0.09, 0.7f);
        Bubble(s, 0.09, 360, 780, 0.09, 0.7f);
        Bubble(s, 0.18, 450, 980, 0.1, 0.7f);
        Voice warm = Soft(Wave::Triangle);
        warm.vibratoHz = 5.5f;
        warm.vibratoCents = 15;
        warm.env = Env(0.02f, 0.3f, 0.5f, 0.25f);
        // The chord waits until 0.3, just after the last bubble, which runs from 0.18 to 0.28.
        for (float n : {72.0f, 76.0f, 79.0f}) Play(s, warm, 0.3, 0.3, NoteHz(n), 0.45f);
        Reverb(s, 0.35f, 0.25f);
    });
    OneShot("yellowPotion", 0.85, [](Samples& s) {
        Voice v = Chip(0.25f);
        v.env = Env(0.001f, 0.04f, 0.2f, 0.03f);
        for (int i = 0; i < 12; ++i) {
            // The integer division i / 2 raises the pitch by 2 for each pair, and odd notes sit 4
            // higher: 76, 80, 78, 82, 80, 84 and so on up to 90.
            float n = 76 + (i % 2 ? 4.0f : 0.0f) + 2 * (i / 2);
            Play(s, v, 0.045 * i, 0.035, NoteHz(n), 0.5f + 0.04f * i);
        }
        Echo(s, 0.1, 0.3f, 0.25f);
    });
    OneShot("greenPotion", 0.95, [](Samples& s) {
        Noise r(21);
        for (int k = 0; k < 11; ++k) {
            // The added 0.015 balances the jitter: for noise between -1 and 1 the first bubble
            // starts between 0 and 0.03, never before the buffer. The time is drawn before the
            // pitch, so swapping these two lines would change the sound.
            double at = 0.06 * k + 0.015 * r.Next() + 0.015;
            float f = 420 + 300 * (r.Next() + 1);
            Bubble(s, at, f, f * 1.9f, 0.07, 0.45f);
        }
        Voice glug = Soft(Wave::Sine);
        glug.glideFrom = 0.6f;
        glug.glideTime = 0.12f;
        Play(s, glug, 0.0, 0.12, 160, 0.6f);
        Reverb(s, 0.3f, 0.2f);
    });
    OneShot("bluePotion", 1.1, [](Samples& s) {
        Voice sweep;
        sweep.wave = Wave::Saw;
        sweep.unison = 3;
        sweep.detuneCents = 18;
        sweep.cutoffHz = 400;
        sweep.cutoffEnvHz = 3500;
        sweep.resonance = 0.5f;
        // Starts at half the pitch, an octave down, and rises over the full half second that the
        // note is held.
        sweep.glideFrom = 0.5f;
        sweep.glideTime = 0.5f;
        sweep.env = Env(0.3f, 0.3f, 0.5f, 0.3f);
        Play(s, sweep, 0, 0.5, NoteHz(60), 0.35f);
        Voice v = Bell(2.0f, 1.6f, 0.4f);
        const float notes[] = {72, 79, 84, 88, 91};
        for (int i = 0; i < 5; ++i) Play(s, v, 0.1 + 0.07 * i, 0.25, NoteHz(notes[i]), 0.6f);
        Reverb(s, 0.5f, 0.3f);
    });
    OneShot("redPotionLoss", 0.8, [](Samples& s) {
        Voice v = Chip(0.5f);
        v.cutoffHz = 2200;
        v.env = Env(0.004f, 0.12f, 0.4f, 0.08f);
        const float notes[] = {79, 75, 72};  // G5 Eb5 C5
        for (int i = 0; i < 3; ++i) Play(s, v, 0.12 * i, 0.1, NoteHz(notes[i]), 0.8f);
        v.glideFrom = 1.0f;
        v.env = Env(0.004f, 0.2f, 0.3f, 0.2f);
        // Starts at 0.36, the step after the third note, and slides a full octave down.
        Chirp(s, Wave::Triangle, {NoteHz(72), NoteHz(60)}, 0.36, 0.4, Env(0.005f, 0.2f, 0.3f, 0.15f), 0.5f);
    });
    OneShot("bluePotionLoss", 0.9, [](Samples& s) {
        Voice down;
        down.wave = Wave::Saw;
        down.unison = 2;
        down.detuneCents = 25;
        down.cutoffHz = 300;
        down.cutoffEnvHz = 3000;
        // Starts at three times the pitch, so the note falls from 390 to 130 Hz.
        down.glideFrom = 3.0f;
        down.glideTime = 0.6f;
        down.env = Env(0.005f, 0.4f, 0.3f, 0.2f);
        Play(s, down, 0, 0.6, 130, 0.55f);
        NoiseBurst(s, 0.0, 0.5, Env(0.001f, 0.15f, 0.1f, 0.2f), {6000, 500}, 0.25f, 31, 0.3f);
    });

    // Danger.
    OneShot("warning", 0.62, [](Samples& s) {
        // "Dee-doo, dee-doo": clear, but pinged rather than held.
        Voice v = Chip(0.5f);
        v.cutoffHz = 2200;
        v.env = Env(0.004f, 0.06f, 0.3f, 0.04f);
        Voice body = Soft(Wave::Triangle);
        // Shares the envelope so that both layers start and stop together and are heard as one
        // tone.
        body.env = v.env;
        // Gives pings at 0, 0.14, 0.3 and 0.44; the last has faded by 0.59, inside the clip's
        // 0.62.
        for (int i = 0; i < 2; ++i)
            for (auto [at, hz] : {std::pair{0.3 * i, 880.0f}, std::pair{0.3 * i + 0.14, 660.0f}}) {
                Play(s, v, at, 0.11, hz, 0.45f);
                Play(s, body, at, 0.11, hz, 0.6f);
            }
    });
    OneShot("missileLaunch", 1.0, [](Samples& s) {
        PlayDrum(s, Drum::Kick, 0.0, 0.6f, false, 0.8f);
        // The band rises from 300 to 5000, the reverse of the explosions, so the launch seems to
        // gather speed.
        NoiseBurst(s, 0, 1.0, Env(0.25f, 0.4f, 0.3f, 0.4f), {300, 5000}, 0.8f, 41, 0.3f);
        Chirp(s, Wave::Saw, {180, 900}, 0.05, 0.9, Env(0.2f, 0.4f, 0.4f, 0.4f), 0.12f);
    });
    OneShot("missileFar", 0.7, [](Samples& s) {
        Voice v = Soft(Wave::Sine);
        v.env = Env(0.005f, 0.08f, 0.6f, 0.05f);
        Play(s, v, 0.0, 0.1, NoteHz(84), 0.8f);   // C6
        Play(s, v, 0.0, 0.1, NoteHz(96), 0.15f);  // a touch of brightness
        Echo(s, 0.16, 0.3f, 0.3f);
    });
    OneShot("missileNear", 0.4, [](Samples& s) {
        Voice v = Chip(0.5f);
        v.cutoffHz = 4000;
        v.env = Env(0.002f, 0.05f, 0.7f, 0.02f);
        // Three quick pips at 0, 0.13 and 0.26, where missileFar has a single echoed one, so the
        // two warnings can be told apart by ear.
        for (int i = 0; i < 3; ++i) Play(s, v, 0.13 * i, 0.06, NoteHz(91), 0.75f);  // G6
    });
    OneShot("explosionMissile", 1.4, [](Samples& s) {
        Boom(s, 42, 120, 0.32f, 7000, 250, 1.4, 51);
        // Clipping thickens the blast rather than making it louder, as OneShot levels the peak
        // afterwards. It comes before the reverb so that the tail is not distorted too.
        SoftClip(s, 1.6f);
        Reverb(s, 0.5f, 0.2f);
    });
    OneShot("explosionBomb", 1.8, [](Samples& s) {
        // Lower, slower and duller than the missile's blast, and clipped harder, so the bomb
        // sounds bigger.
        Boom(s, 32, 95, 0.5f, 4000, 120, 1.8, 61);
        SoftClip(s, 2.0f);
        Reverb(s, 0.7f, 0.25f);
    });
    OneShot("explosionBarrel", 1.6, [](Samples& s) {
        Boom(s, 45, 110, 0.35f, 6000, 300, 1.6, 71);
        PlayDrum(s, Drum::Clank, 0.0, 0.9f, false, 0.75f);
        // The second clank is quieter and tuned higher, and the rim hits after it fade further,
        // like metal coming to rest.
        PlayDrum(s, Drum::Clank, 0.32, 0.35f, false, 1.1f);
        PlayDrum(s, Drum::Rim, 0.5, 0.3f);
        PlayDrum(s, Drum::Rim, 0.66, 0.2f, false, 0.8f);
        SoftClip(s, 1.5f);
        Reverb(s, 0.5f, 0.2f);
    });

    // Level things.
    OneShot("bouncer", 0.6, [](Samples& s) {
        Chirp(s, Wave::Triangle, {170, 520}, 0, 0.55, Env(0.003f, 0.3f, 0.2f, 0.2f), 0.8f, 13, 0.09f);
        Voice twang;
        twang.pluckDecay = 0.5f;
        twang.pluckBrightness = 0.7f;
        twang.env.release = 0.2f;
        Play(s, twang, 0, 0.4, 98, 0.5f);
    });
    OneShot("portal", 1.3, [](Samples& s) {
        // The three sweeps are scaled by 1, 1.5 and 2, so they stay a fifth and an octave apart
        // all the way up: they start at 280, 420 and 560 Hz. Each enters 0.05 later and quieter,
        // with gains of 0.35, 0.175 and about 0.117.
        for (int k = 0; k < 3; ++k)
            Chirp(s, Wave::Sine, {280.0f * (1 + 0.5f * k), 1150.0f * (1 + 0.5f * k)}, 0.05 * k, 1.1,
                  Env(0.2f, 0.5f, 0.5f, 0.4f), 0.35f / (1 + k), 7.0f, 0.02f);
        NoiseBurst(s, 0, 1.2, Env(0.4f, 0.4f, 0.3f, 0.5f), {600, 4000}, 0.3f, 81, 0.6f);
        Reverb(s, 0.7f, 0.35f);
    });
    OneShot("checkpoint", 1.3, [](Samples& s) {
        Voice v = Bell(3.5f, 1.4f, 0.6f);
        const float notes[] = {72, 76, 79, 84};
        for (int i = 0; i < 4; ++i) Play(s, v, 0.07 * i, 0.4, NoteHz(notes[i]), 0.7f);
        Voice ding = Bell(1.0f, 0.6f, 0.8f);
        // Lands at 0.28, the step after the fourth note, and an octave above it.
        Play(s, ding, 0.28, 0.6, NoteHz(96), 0.35f);
        Reverb(s, 0.55f, 0.3f);
    });

    // Enemies.
    OneShot("enemyHit", 0.2, [](Samples& s) {
        Voice thud = Soft(Wave::Sine);
        // The thud drops from 234 to 130 Hz within 0.04 seconds, which is heard as a knock rather
        // than a note.
        thud.glideFrom = 1.8f;
        thud.glideTime = 0.04f;
        thud.env = Env(0.001f, 0.05f, 0.0f, 0.06f);
        Play(s, thud, 0, 0.06, 130, 1.0f);
        NoiseBurst(s, 0, 0.05, Env(0.001f, 0.015f, 0.0f, 0.02f), {5000, 1500}, 0.5f, 91);
    });
    OneShot("enemyDeath", 0.5, [](Samples& s) {
        Chirp(s, Wave::Square, {620, 85}, 0, 0.3, Env(0.002f, 0.12f, 0.2f, 0.08f), 0.4f);
        NoiseBurst(s, 0, 0.25, Env(0.001f, 0.08f, 0.1f, 0.08f), {2800, 300}, 0.6f, 101, 0.4f);
        Bubble(s, 0.28, 500, 1400, 0.08, 0.4f);  // the pop as it vanishes
    });
    OneShot("giantDeath", 2.2, [](Samples& s) {
        Voice roar;
        roar.wave = Wave::Saw;
        roar.unison = 3;
        roar.detuneCents = 30;
        roar.cutoffHz = 500;
        roar.cutoffEnvHz = 900;
        roar.resonance = 0.3f;
        // The roar sinks from 144 to 48 Hz, and the glide lasts slightly longer than the hold, so
        // the pitch is still falling when the note is let go.
        roar.glideFrom = 3.0f;
        roar.glideTime = 1.2f;
        roar.vibratoHz = 11;
        roar.vibratoCents = 60;
        roar.noise = 0.25f;
        roar.env = Env(0.05f, 0.6f, 0.5f, 0.3f);
        Play(s, roar, 0, 1.1, 48, 0.8f);
        Boom(s, 35, 80, 0.4f, 2000, 100, 0.8, 111);
        Samples fall(SamplesFor(0.8), 0.0f);
        Boom(fall, 35, 80, 0.4f, 2000, 100, 0.8, 112);
        // Mixes the second blow in at 1.35 seconds. It ends at 2.15, within the 2.2 of the clip;
        // the bound on s stops the copy from running past the buffer if either length is changed.
        for (size_t i = 0; i < fall.size() && SamplesFor(1.35) + i < s.size(); ++i) s[SamplesFor(1.35) + i] += fall[i];
        Reverb(s, 0.6f, 0.2f);
    });
    OneShot("zombieDeath", 1.6, [](Samples& s) {
        // A groan through two vowel-like bands.
        Samples raw(s.size(), 0.0f);
        Voice groan;
        groan.wave = Wave::Saw;
        groan.glideFrom = 1.9f;
        groan.glideTime = 1.1f;
        groan.vibratoHz = 5;
        groan.vibratoCents = 50;
        groan.noise = 0.15f;
        groan.env = Env(0.08f, 0.5f, 0.6f, 0.35f);
        Play(raw, groan, 0, 1.1, 95, 1.0f);
        // One filter for each band, because each keeps its own state. Both read the dry groan in
        // raw, which is why it is not played straight into s.
        Filter oh, ah;
        oh.Set(520, 0.8f);
        ah.Set(950, 0.8f);
        for (size_t i = 0; i < s.size(); ++i) s[i] = oh.BandPass(raw[i]) + 0.6f * ah.BandPass(raw[i]);
        Reverb(s, 0.5f, 0.25f);
    });
    OneShot("bossAlarm", 2.0, [](Samples& s) {
        // Two brass stabs over a timpani roll, and a siren above them.
        Voice brass;
        brass.wave = Wave::Saw;
        brass.unison = 3;
        brass.detuneCents = 14;
        brass.cutoffHz = 600;
        brass.cutoffEnvHz = 2600;
        brass.resonance = 0.2f;
        brass.env = Env(0.02f, 0.25f, 0.5f, 0.25f);
        for (double at : {0.0, 0.45})
            for (float n : {50.0f, 53.0f, 57.0f, 62.0f}) Play(s, brass, at, 0.3, NoteHz(n), 0.4f);
        // Ten hits from 0.9 to 1.44 swell from 0.3 to 0.75, and each has its own seed so that no
        // two are identical.
        for (int k = 0; k < 10; ++k) PlayDrum(s, Drum::TomLow, 0.9 + 0.06 * k, 0.3f + 0.05f * k, false, 0.75f, 120 + k);
        Chirp(s, Wave::Square, {620, 930}, 0.9, 0.5, Env(0.02f, 0.3f, 0.7f, 0.1f), 0.12f);
        // Starts at 1.4, where the rising sweep ends, and at the same 930 Hz, so the two join into
        // one siren.
        Chirp(s, Wave::Square, {930, 620}, 1.4, 0.5, Env(0.02f, 0.3f, 0.7f, 0.2f), 0.12f);
        Reverb(s, 0.6f, 0.25f);
    });

    // The level's end.
    OneShot("win", 2.8, [](Samples& s) {
        Voice lead = Chip(0.3f);
        lead.cutoffHz = 4500;
        lead.env = Env(0.004f, 0.15f, 0.6f, 0.08f);
        Voice harmony = Soft(Wave::Triangle);
        const double beat = 0.12;
        const float run[] = {67, 72, 76, 79, 84};  // G4 C5 E5 G5 C6
        for (int i = 0; i < 5; ++i) {
            // Each note is held for 0.8 of its beat, leaving a small gap that keeps the run crisp.
            Play(s, lead, beat * i, beat * 0.8, NoteHz(run[i]), 0.7f);
            Play(s, harmony, beat * i, beat * 0.8, NoteHz(run[i] - 12), 0.5f);
        }
        Voice hold = lead;
        hold.vibratoHz = 5.5f;
        hold.vibratoCents = 20;
        hold.vibratoDelay = 0.3f;
        hold.env = Env(0.01f, 0.4f, 0.7f, 0.6f);
        // Five beats take 0.6 and one more beat of rest brings this to 0.72. The chord, crash and
        // kick all use it, so they land together.
        const double end = beat * 5 + 0.12;
        Play(s, hold, end, 1.2, NoteHz(84), 0.8f);
        for (float n : {60.0f, 64.0f, 67.0f, 72.0f}) Play(s, harmony, end, 1.2, NoteHz(n), 0.35f);
        for (int k = 0; k < 5; ++k) PlayDrum(s, Drum::Snare, 0.05 * k, 0.2f + 0.05f * k);
        PlayDrum(s, Drum::Crash, end, 0.6f);
        PlayDrum(s, Drum::Kick, end, 0.8f);
        Reverb(s, 0.5f, 0.25f);
    });
    OneShot("gameOver", 2.8, [](Samples& s) {
        Voice lead = Chip(0.5f);
        lead.cutoffHz = 2000;
        lead.glideFrom = 1.03f;
        lead.glideTime = 0.2f;
        lead.env = Env(0.01f, 0.2f, 0.6f, 0.1f);
        Voice low = Soft(Wave::Triangle);
        const float line[] = {76, 75, 74};  // E5 D#5 D5
        // Notes at 0, 0.4 and 0.8 step down by a semitone, doubled two octaves below. The last
        // note follows at 1.2, one semitone further down, over a minor chord.
        for (int i = 0; i < 3; ++i) {
            Play(s, lead, 0.4 * i, 0.32, NoteHz(line[i]), 0.7f);
            Play(s, low, 0.4 * i, 0.32, NoteHz(line[i] - 24), 0.5f);
        }
        Voice last = lead;
        last.vibratoHz = 5;
        last.vibratoCents = 40;
        last.vibratoDelay = 0.2f;
        last.env = Env(0.01f, 0.5f, 0.6f, 0.5f);
        Play(s, last, 1.2, 1.0, NoteHz(73), 0.8f);  // C#5
        for (float n : {49.0f, 52.0f, 56.0f}) Play(s, low, 1.2, 1.0, NoteHz(n), 0.35f);
        Reverb(s, 0.5f, 0.2f);
    });

    // Menus and screens.
    OneShot("buttonClick", 0.08, [](Samples& s) {
        PlayDrum(s, Drum::Rim, 0, 0.8f, false, 1.2f);
        Voice tick = Soft(Wave::Sine);
        tick.env = Env(0.001f, 0.012f, 0.0f, 0.02f);
        Play(s, tick, 0, 0.01, 1200, 0.5f);
    });
    // Levelled 4 dB under the effects. Eight notes spaced 0.4 apart fill the 3.2 seconds exactly,
    // so the rhythm carries on across the join.
    Loop("loading", 3.2, kEffectPeakDb - 4, [](Samples& s) {
        Voice pad;
        pad.wave = Wave::Saw;
        pad.unison = 3;
        pad.detuneCents = 12;
        pad.cutoffHz = 900;
        pad.env = Env(0.8f, 1.0f, 0.8f, 1.0f);
        // The 2.4 hold and 1.0 release reach 3.4, so the last 0.2 wraps round under the slow
        // attack of the next pass.
        for (float n : {57.0f, 64.0f, 69.0f, 71.0f}) Play(s, pad, 0, 2.4, NoteHz(n), 0.18f, true);
        Voice v = Bell(3.0f, 1.0f, 0.5f);
        const float notes[] = {76, 81, 83, 88, 83, 81, 76, 71};
        for (int i = 0; i < 8; ++i) Play(s, v, 0.4 * i, 0.3, NoteHz(notes[i]), 0.4f, true);
        LoopReverb(s, 0.6f, 0.3f);
    });
    OneShot("fireworks", 2.0, [](Samples& s) {
        Chirp(s, Wave::Sine, {650, 2300}, 0, 0.7, Env(0.05f, 0.4f, 0.6f, 0.1f), 0.3f, 9, 0.01f);
        NoiseBurst(s, 0, 0.7, Env(0.1f, 0.4f, 0.4f, 0.1f), {2000, 6000}, 0.08f, 131);
        Samples bang(SamplesFor(1.2), 0.0f);
        Boom(bang, 50, 130, 0.25f, 6000, 400, 1.2, 132);
        // Boom cannot start late, so the bang is rendered apart and added at 0.72, just after the
        // rising whistle. It ends at 1.92, inside the clip.
        for (size_t i = 0; i < bang.size() && SamplesFor(0.72) + i < s.size(); ++i) s[SamplesFor(0.72) + i] += bang[i];
        Noise r(133);
        // Thirty sparks from about 0.85 to 1.87 fade from 0.3 to about 0.044; dividing by 34 keeps
        // the last one from being silent.
        for (int k = 0; k < 30; ++k) {
            double at = 0.85 + 0.035 * k + 0.02 * r.Next();
            NoiseBurst(s, at, 0.02, Env(0.001f, 0.005f, 0.0f, 0.01f), {9000, 4000}, 0.3f * (1 - k / 34.0f), 140 + k);
        }
        Reverb(s, 0.6f, 0.3f);
    });
}

}  // namespace

// Refers to the live list, not a copy: it is empty until DefineEffects has run, and it holds the
// loops as well as the one-shots.
const std::vector<std::string>& EffectNames() { return Names(); }

void DefineEffects() {
    // Cleared first so that a second call does not list each name twice.
    Names().clear();
    DefineAll();
}

}  // namespace level::clips
