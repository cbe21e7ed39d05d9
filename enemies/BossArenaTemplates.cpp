/*
 * Makes what the arena's boss consists of: its picture clips, its synthesized sounds, its
 * two-phase state machine and the template object that carries them. RegisterBossArenaTemplates
 * defines the sounds under the clip names the audio sources refer to, then registers Boss_ as the
 * template's maker. The state machine moves on triggers: Boss sets "stageTwo" and "death", while
 * "jump" and "idle" choose between the moves within a phase. ArenaBossLook works beside it,
 * turning the boss toward the character and laying the hurt picture over the current one.
 */
#include "enemies/BossArenaTemplates.h"

#include "enemies/Boss.h"
#include "enemies/BossBehaviours.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/base.h"
#include "level/GameLayers.h"
#include "level/SoundManagerClips.h"

#include <functional>
#include <vector>

namespace enemies {

using engine::Object;
using engine::Scene;
using engine::Sprite;
using engine::SpriteAnimation;
using engine::Vec2;

namespace {

constexpr Vec2 kFrame{5, 5};  // the rig's feet 1.875 below the centre
constexpr int kBossOrder = 17;
// Indexed by phase, 0 for the first and 1 for the second; Pose does not check the index.
const char* const kPhaseDirs[2] = {"enemies/ArenaBoss1/", "enemies/ArenaBoss2/"};

// The tunings of the two phases: the second waits less and chases faster.
struct PhaseTuning {
    // The braces below fill these in order: phase one idles with 0.8 to 1.6, jumps with 1.4 to 2.2
    // and moves at 3. Reordering the fields would silently swap the tunings.
    float idleMin, idleMax, jumpMin, jumpMax, speed;
};
constexpr PhaseTuning kPhaseOne{0.8f, 1.6f, 1.4f, 2.2f, 3.0f};
constexpr PhaseTuning kPhaseTwo{0.35f, 0.8f, 1.6f, 2.6f, 5.0f};

// One picture of a phase, `lift` of its height above where it stands (a hop).
Sprite Pose(int phase, const std::string& frame, float lift = 0) {
    Sprite s = Sprite::Of(kPhaseDirs[phase] + frame + ".svg", kFrame);
    // Raises the picture by lowering its pivot: a lift of 0.2 puts the pivot at 0.3 of the height,
    // so a picture 5 units high is drawn 1 unit higher. The object and its trigger area do not
    // move, so a hop does not lift the boss over the character.
    s.pivot = {0.5f, 0.5f - lift};
    return s;
}

SpriteAnimation Clip(int phase, const std::vector<std::pair<const char*, float>>& frames, float fps, bool loop) {
    SpriteAnimation a;
    for (auto& [name, lift] : frames) a.frames.push_back(Pose(phase, name, lift));
    a.framesPerSecond = fps;
    a.loop = loop;
    return a;
}

SpriteAnimation Idle(int phase, float fps) {
    return Clip(phase, {{"idle_0", 0}, {"idle_1", 0}, {"idle_2", 0}, {"idle_3", 0}}, fps, true);
}

// A hop toward the character ending in a slam: crouch, rise, hang, fall, strike.
SpriteAnimation Hop(int phase, float fps) {
    // Eight frames: one hop takes 1 s at 8 frames a second and about 0.73 s at 11. It loops, so
    // the state may outlast a single hop. Only the height is drawn here; the way forward is up to
    // the state's behaviour.
    return Clip(phase,
                {{"move_0", 0},
                 {"jump_0", 0.08f},
                 {"jump_1", 0.2f},
                 {"jump_1", 0.26f},
                 {"jump_1", 0.18f},
                 {"attack_0", 0.04f},
                 {"attack_1", 0},
                 {"move_3", 0}},
                fps, true);
}

SpriteAnimation Roar(int phase) {
    // Five frames at 5 a second last 1 s and do not loop, so transitions with an exit time of 1
    // wait for the whole roar.
    return Clip(phase, {{"attack_0", 0}, {"attack_1", 0}, {"attack_0", 0}, {"attack_1", 0}, {"idle_0", 0}}, 5, false);
}

engine::AudioSource& Sound(Scene& s, Object& parent, const char* name, const char* clip, float volume) {
    // Each sound gets a child of its own, so SoundBehavior can pick one by the child's name.
    Object& o = s.CreateObject(name, &parent);
    auto& a = o.AddComponent<engine::AudioSource>();
    a.clip = clip;
    a.volume = volume;
    return a;
}

void DefineClips() {
    using namespace engine::synth;
    using level::clips::kEffectPeakDb;
    using level::clips::kMusicPeakDb;
    // A long growl rising and falling: the boss's roar.
    engine::AudioClips::Define(kArenaRoarClip, 1.1, false, [] {
        // Covers the same 1.1 s given to Define; change the two together.
        Samples s(SamplesFor(1.1), 0.0f);
        Voice v;
        v.wave = Wave::Saw;
        v.unison = 3;
        v.detuneCents = 30;
        v.cutoffHz = 500;
        v.cutoffEnvHz = 900;
        v.resonance = 0.4f;
        v.vibratoHz = 11;
        v.vibratoCents = 70;
        // A factor below 1 starts under the played pitch and climbs to it; the death groan starts
        // at 1.6 and falls.
        v.glideFrom = 0.7f;
        v.glideTime = 0.35f;
        v.noise = 0.3f;
        v.env = Envelope{0.06f, 0.5f, 0.6f, 0.3f};
        Play(s, v, 0, 0.75, 70, 1.0f);
        PlayDrum(s, Drum::Kick, 0, 1.0f, false, 0.6f, 51);
        HighPass(s, 25);
        RemoveDc(s);
        // The ends are faded after the filtering, which could otherwise leave a step there and so
        // a click. The peak is set last, because the steps before it change the level.
        FadeEnds(s, 0.001, 0.05);
        NormalizePeak(s, kEffectPeakDb);
        return s;
    });
    // A falling groan and the thud of the body: the boss's death.
    engine::AudioClips::Define(kArenaFallClip, 1.4, false, [] {
        Samples s(SamplesFor(1.4), 0.0f);
        Voice v;
        v.wave = Wave::Saw;
        v.unison = 2;
        v.detuneCents = 20;
        v.cutoffHz = 700;
        v.glideFrom = 1.6f;
        v.glideTime = 0.8f;
        v.noise = 0.2f;
        v.env = Envelope{0.03f, 0.6f, 0.4f, 0.3f};
        Play(s, v, 0, 0.8, 60, 0.9f);
        // The thud comes just after the groan's 0.8 s note. Kick, tom and noise start within 0.05
        // s of each other, so they are heard as one blow.
        PlayDrum(s, Drum::Kick, 0.85, 1.0f, false, 0.5f, 52);
        PlayDrum(s, Drum::TomLow, 0.9, 0.8f, false, 0.6f, 53);
        NoiseBurst(s, 0.85, 0.45, Envelope{0.005f, 0.2f, 0.2f, 0.2f}, {1200, 200}, 0.5f, 54);
        HighPass(s, 25);
        RemoveDc(s);
        FadeEnds(s, 0.001, 0.05);
        NormalizePeak(s, kEffectPeakDb);
        return s;
    });
    // A short bump and a yelp: the character is hurt.
    engine::AudioClips::Define(kArenaHurtClip, 0.3, false, [] {
        Samples s(SamplesFor(0.3), 0.0f);
        PlayDrum(s, Drum::TomHigh, 0, 0.8f, false, 1.0f, 55);
        Voice v;
        v.wave = Wave::Triangle;
        v.glideFrom = 1.5f;
        v.glideTime = 0.15f;
        v.env = Envelope{0.005f, 0.1f, 0.4f, 0.08f};
        Play(s, v, 0.02, 0.14, 520, 0.7f);
        FadeEnds(s, 0.001, 0.03);
        NormalizePeak(s, kEffectPeakDb);
        return s;
    });
    // The fight's drums: a heavy two-bar loop at 140 beats a minute with a
    // low pulsing bass.
    engine::AudioClips::Define(kArenaThemeClip, 60.0 / 140 * 8, true, [] {
        const double beat = 60.0 / 140;
        Samples s(SamplesFor(beat * 8), 0.0f);
        NoteCache notes;
        Voice bass;
        bass.wave = Wave::Saw;
        bass.cutoffHz = 320;
        bass.cutoffEnvHz = 500;
        bass.env = Envelope{0.005f, 0.15f, 0.4f, 0.08f};
        // One note for each beat, played twice: on the beat, then shorter and softer half a beat
        // later.
        const float line[8] = {38, 38, 41, 38, 36, 36, 43, 41};
        for (int b = 0; b < 8; ++b) {
            notes.PlayDrum(s, Drum::Kick, b * beat, 0.9f, true, 0.9f, 60);
            // Beats count from 0, so the snare falls on the second and fourth of each bar.
            if (b % 2 == 1) notes.PlayDrum(s, Drum::Snare, b * beat, 0.6f, true, 1.0f, 61);
            notes.PlayDrum(s, Drum::HatClosed, b * beat + beat / 2, 0.3f, true, 1.0f, 62);
            notes.Play(s, bass, b * beat, beat * 0.45, NoteHz(line[b]), 0.7f, true);
            notes.Play(s, bass, b * beat + beat / 2, beat * 0.3, NoteHz(line[b]), 0.5f, true);
        }
        notes.PlayDrum(s, Drum::Crash, 0, 0.4f, true, 1.0f, 63);
        // There is no FadeEnds in this clip: a fade would make a dip at the seam on each pass of
        // the loop.
        LoopHighPass(s, 20);
        RemoveDc(s);
        NormalizePeak(s, kMusicPeakDb);
        return s;
    });
    // A rising fanfare: the boss is down.
    engine::AudioClips::Define(kArenaWinClip, 1.6, false, [] {
        Samples s(SamplesFor(1.6), 0.0f);
        Voice v;
        v.wave = Wave::Square;
        v.pulseWidth = 0.4f;
        v.cutoffHz = 3000;
        v.env = Envelope{0.01f, 0.2f, 0.6f, 0.2f};
        const float notes[4] = {72, 76, 79, 84};
        // Notes start 0.15 s apart and the first three last 0.13 s, which leaves a small gap
        // between them. The fourth starts at 0.45 s and is held to 1.25 s, leaving room for its
        // tail in the 1.6 s buffer.
        for (int i = 0; i < 4; ++i) Play(s, v, i * 0.15, i == 3 ? 0.8 : 0.13, NoteHz(notes[i]), 0.8f);
        FadeEnds(s, 0.001, 0.05);
        NormalizePeak(s, kEffectPeakDb);
        return s;
    });
}

Object& Boss_(Scene& s) {
    Object& o = s.CreateObject(kArenaBossTemplate);
    o.SetTag("Boss");
    o.SetLayer(level::layers::Enemies);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = Pose(0, "idle_0");
    sprite.sortingOrder = kBossOrder;
    o.AddComponent<engine::Animator>(ArenaBossAnimations());
    // Moved by its state behaviours, never by forces; a kinematic body
    // still feels the character's body enter its trigger.
    o.AddComponent<engine::RigidBody2D>().SetBodyType(engine::BodyType::Kinematic);
    auto& area = o.AddComponent<engine::BoxCollider2D>();
    area.SetSize({1.8f, 3.0f});
    // The box spans from 1.85 below the centre to 1.15 above it, so its lower edge sits almost at
    // the feet, 1.875 below.
    area.SetOffset({0, -0.35f});
    area.SetTrigger(true);
    auto& b = o.AddComponent<Boss>();
    // A map may replace this with "Boss.health". The second phase is asked for at 25, so with 60
    // the first one lasts for 35 points of damage.
    b.health = 60;
    b.damage = 25;
    o.AddComponent<ArenaBossLook>();
    // The child names must match those given to SoundBehavior in ArenaBossAnimations; a name not
    // found plays nothing.
    Sound(s, o, "RoarSound", kArenaRoarClip, 0.9f);
    Sound(s, o, "FallSound", kArenaFallClip, 0.9f);
    return o;
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> ArenaBossAnimations() {
    static std::shared_ptr<const engine::AnimatorController> made = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        for (const char* t : {"jump", "idle", "stageTwo", "death"}) c->AddTrigger(t);
        c->AddState("Intro", Roar(0)).AddBehaviour<SoundBehavior>("RoarSound").AddBehaviour<introBehavior>();
        c->AddState("Idle", Idle(0, 5)).AddBehaviour<IdleBehavior>(kPhaseOne.idleMin, kPhaseOne.idleMax);
        c->AddState("Jump", Hop(0, 8))
            .AddBehaviour<JumpBehavior>(kPhaseOne.jumpMin, kPhaseOne.jumpMax, kPhaseOne.speed);
        // The reset stands ahead of introBehavior so that a "jump" or "idle" left from phase one
        // is dropped before the new first move is picked. In the other order the reset could wipe
        // out that pick.
        c->AddState("Rage", Roar(1))
            .AddBehaviour<ResetTriggersBehavior>()
            .AddBehaviour<SoundBehavior>("RoarSound")
            .AddBehaviour<introBehavior>();
        c->AddState("Idle2", Idle(1, 8)).AddBehaviour<IdleBehavior>(kPhaseTwo.idleMin, kPhaseTwo.idleMax);
        c->AddState("Jump2", Hop(1, 11))
            .AddBehaviour<JumpBehavior>(kPhaseTwo.jumpMin, kPhaseTwo.jumpMax, kPhaseTwo.speed);
        // Does not loop and has no transition out, so the boss stays on its last picture.
        c->AddState("Death", Clip(1, {{"hit_0", 0}, {"death_0", 0}, {"death_1", 0}}, 4, false))
            .AddBehaviour<DeathBehavior>()
            .AddBehaviour<SoundBehavior>("FallSound");
        // Unlike the camera's shake, this does not allow a transition to itself. Boss sets "death"
        // again on every frame without hit points, and the fall would keep restarting.
        c->AddAnyStateTransition("Death").WhenTrigger("death");
        // No exit time here: the call cuts an idle or a hop short. The states of phase two have no
        // "stageTwo" transition, so the repeated calls from Boss do not bring the rage back.
        for (const char* phaseOne : {"Idle", "Jump"}) c->AddTransition(phaseOne, "Rage").WhenTrigger("stageTwo");
        c->AddTransition("Intro", "Rage").WhenTrigger("stageTwo").AfterExitTime(1);
        c->AddTransition("Intro", "Idle").WhenTrigger("idle").AfterExitTime(1);
        c->AddTransition("Intro", "Jump").WhenTrigger("jump").AfterExitTime(1);
        c->AddTransition("Idle", "Jump").WhenTrigger("jump");
        c->AddTransition("Jump", "Idle").WhenTrigger("idle");
        c->AddTransition("Rage", "Idle2").WhenTrigger("idle").AfterExitTime(1);
        c->AddTransition("Rage", "Jump2").WhenTrigger("jump").AfterExitTime(1);
        c->AddTransition("Idle2", "Jump2").WhenTrigger("jump");
        c->AddTransition("Jump2", "Idle2").WhenTrigger("idle");
        return c;
    }();
    return made;
}

void ResetTriggersBehavior::OnStateEnter(engine::Animator& a) {
    a.ResetTrigger("jump");
    a.ResetTrigger("idle");
}

void SoundBehavior::Fields(engine::FieldVisitor& v) { v.Field("child", child); }

void SoundBehavior::OnStateEnter(engine::Animator& a) {
    if (Object* o = a.object().FindChild(child))
        if (auto* source = o->GetComponent<engine::AudioSource>()) source->Play();
}

void ArenaBossLook::Fields(engine::FieldVisitor& v) {
    v.Field("hitSeconds", hitSeconds);
    v.State("hitLeft", hitLeft);
    v.State("lastHealth", lastHealth);
    v.Shown("boss", boss.get());
    v.State("target", target);
}

void ArenaBossLook::Start() {
    boss.Reset(object().GetComponent<Boss>());
    target.Reset(scene().FindWithTag("Player"));
    if (Boss* b = boss.get()) lastHealth = b->health;
}

void ArenaBossLook::LateUpdate() {
    Boss* b = boss.get();
    auto* sprite = object().GetComponent<engine::SpriteRenderer>();
    if (!b || !sprite) return;
    // A further hit sets the time back to full instead of adding to it.
    if (b->health < lastHealth) hitLeft = hitSeconds;
    lastHealth = b->health;
    auto* animator = object().GetComponent<engine::Animator>();
    const std::string state = animator ? animator->CurrentStateName() : "";
    // Leaving here also keeps the hurt picture from covering the fall.
    if (state == "Death") return;  // it falls the way it faced
    if (Object* t = target.get()) sprite->flipX = t->position().x < object().position().x;
    if (hitLeft <= 0) return;
    // Counted down before the picture is set, so even a hit time shorter than one frame is seen
    // once.
    hitLeft -= engine::Time::deltaTime();
    // The phase is read from the state, not from the hit points: at 25 or fewer the boss may still
    // be finishing its intro in phase one's pictures. A new state of phase two has to be added
    // here, or its hurt picture comes from phase one.
    const bool second = state == "Rage" || state == "Idle2" || state == "Jump2";
    sprite->sprite = Pose(second ? 1 : 0, "hit_0");
}

void RegisterBossArenaTemplates() {
    DefineClips();
    engine::Templates::Register(kArenaBossTemplate, Boss_);
}

}  // namespace enemies
