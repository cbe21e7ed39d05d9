/*
 * Builds the arena's objects in code and registers them as templates, to be copied by name. The
 * player holds the weapon as a child, the weapon refers to the projectile template and the
 * projectile to the two effect templates, so a hit runs from weapon to shot to explosion through
 * those names. RegisterWeaponTemplates also defines the two clips these objects play. While the
 * game runs, FaceTheAim mirrors the character to suit the weapon's turn, and SoundOnStart plays an
 * effect's sound.
 */
#include "player/WeaponTemplates.h"

#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "level/GameLayers.h"
#include "level/SoundManagerClips.h"
#include "player/Characters.h"
#include "player/Player.h"
#include "player/Projectile.h"
#include "player/Weapon.h"

#include <cmath>
#include <memory>
#include <string>

namespace player {

using engine::Object;
using engine::Scene;
using engine::SpriteAnimation;
using engine::Vec2;

namespace {

constexpr const char* kLook = "CuteBoy";  // the arena's hero: the first character
// Back to front: the character, the weapon in its hand, the shot, then the explosions over all of
// them.
constexpr int kCharacterOrder = 20, kWeaponOrder = 21, kShotOrder = 24, kEffectOrder = 30;

std::shared_ptr<const engine::AnimatorController> RunAnimations() {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddBool("isRunning");
    const std::string dir = std::string("characters/") + kLook + "/";
    const Vec2 size{CharacterShape::kSpriteSize, CharacterShape::kSpriteSize};
    c->AddState("Idle", SpriteAnimation::FromFiles(dir + "idle_", 4, ".svg", 6, size));
    c->AddState("Run", SpriteAnimation::FromFiles(dir + "run_", 6, ".svg", 14, size));
    // The two transitions test the same flag for opposite values, so the animation follows
    // isRunning in both directions.
    c->AddTransition("Idle", "Run").WhenBool("isRunning", true);
    c->AddTransition("Run", "Idle").WhenBool("isRunning", false);
    return c;
}

// A flash that grows and is gone: the frames of `prefix`, played once.
std::shared_ptr<const engine::AnimatorController> Burst(const std::string& prefix, int frames, float fps, Vec2 size) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("Burst", SpriteAnimation::FromFiles(prefix, frames, ".svg", fps, size, {0.5f, 0.5f}, false));
    SpriteAnimation gone;  // one empty picture: the renderer shows nothing
    gone.frames.push_back(engine::Sprite{});
    c->AddState("Gone", gone);
    // Burst gives way to the empty state once its single pass ends: 4 frames at 14 per second last
    // about 0.29 seconds, while a Projectile removes the effects it leaves only after 5. Gone
    // keeps the picture hidden in between.
    c->AddTransition("Burst", "Gone").AfterExitTime(1);
    return c;
}

engine::AudioSource& Sound(Scene& s, Object& parent, const char* name, const char* clip, float volume) {
    Object& o = s.CreateObject(name, &parent);
    auto& a = o.AddComponent<engine::AudioSource>();
    a.clip = clip;
    a.volume = volume;
    return a;
}

Object& ArenaPlayer(Scene& s) {
    Object& o = s.CreateObject(kArenaPlayerTemplate);
    o.SetTag("Player");
    o.SetLayer(level::layers::Player);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::Sprite::Of(std::string("characters/") + kLook + "/idle_0.svg",
                                       {CharacterShape::kSpriteSize, CharacterShape::kSpriteSize});
    sprite.sortingOrder = kCharacterOrder;
    o.AddComponent<engine::Animator>(RunAnimations());
    auto& rb = o.AddComponent<engine::RigidBody2D>();
    rb.SetGravityScale(3);
    // A free circle would roll along the ground; the frozen rotation keeps the character upright.
    rb.SetConstraints({.freezeRotation = true});
    auto& body = o.AddComponent<engine::CircleCollider2D>();
    body.SetRadius(CharacterShape::kColliderRadius);
    body.SetOffset({0, CharacterShape::kColliderOffsetY});
    body.friction = 0;  // it slides along the arena's walls instead of sticking
    auto& p = o.AddComponent<Player>();
    p.health = 100;
    p.speed = 6;

    Object& gun = s.CreateObject("Weapon", &o);
    gun.SetLocalPosition({0.15f, -0.1f, 0});
    auto& gunSprite = gun.AddComponent<engine::SpriteRenderer>();
    gunSprite.sprite = engine::Sprite::Of("player/arena_blaster.svg", {0.5f, 1.0f});
    gunSprite.sprite.pivot = {0.5f, 0.2f};  // turns about its grip
    gunSprite.sortingOrder = kWeaponOrder;
    Object& muzzle = s.CreateObject("ShotPoint", &gun);
    // The muzzle lies on the weapon's own up axis, 0.75 above the pivot and just under the
    // picture's tip at 0.8 (height 1, pivot at 0.2). As a child it turns along: with the weapon at
    // -90 it is 0.75 to the right.
    muzzle.SetLocalPosition({0, 0.75f, 0});
    auto& w = gun.AddComponent<Weapon>();
    w.projectile = engine::Templates::Get(kArenaProjectileTemplate);
    w.shotPoint.Reset(&muzzle);
    w.rotationOffset = -90;             // drawn pointing up; the shot flies along its up axis
    gun.SetLocalRotation({0, 0, -90});  // aims right until the player aims
    w.shotSound.Reset(&Sound(s, gun, "ShotSound", kArenaShotClip, 0.6f));
    // The default handX of 0.15 equals the weapon's local x set above, so the weapon does not jump
    // when FaceTheAim first places it on the right.
    gun.AddComponent<FaceTheAim>();
    return o;
}

Object& ArenaProjectile(Scene& s) {
    Object& o = s.CreateObject(kArenaProjectileTemplate);
    o.SetTag("Bullet");
    o.SetLayer(level::layers::Bullet);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::Sprite::Of("player/arena_bolt.svg", {0.35f, 0.8f});
    sprite.sortingOrder = kShotOrder;
    auto& rb = o.AddComponent<engine::RigidBody2D>();  // moved by its Projectile, never by forces
    rb.SetGravityScale(0);
    rb.SetMass(0.01f);
    // The rotation given when it is fired is also its direction of flight, so no contact may turn
    // it.
    rb.SetConstraints({.freezeRotation = true});
    auto& hit = o.AddComponent<engine::CircleCollider2D>();
    hit.SetRadius(0.22f);
    // As a trigger it reports the contact to Projectile::OnTriggerEnter2D without pushing the boss
    // or being pushed.
    hit.SetTrigger(true);
    auto& p = o.AddComponent<Projectile>();
    p.damage = 1;
    // With the default lifetime of 4 seconds, a miss covers 16 * 4 = 64 units before it is
    // removed.
    p.speed = 16;
    p.explosion = engine::Templates::Get(kArenaExplosionTemplate);
    p.explosionTwo = engine::Templates::Get(kArenaSparksTemplate);
    return o;
}

Object& Effect(Scene& s, const char* name, const std::string& prefix, int frames, float fps, Vec2 size,
               const char* clip) {
    Object& o = s.CreateObject(name);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::Sprite::Of(prefix + "0.svg", size);
    sprite.sortingOrder = kEffectOrder;
    o.AddComponent<engine::Animator>(Burst(prefix, frames, fps, size));
    // Without a clip the effect gets neither the behaviour nor the child. The sparks pass none, so
    // a hit that spawns both effects sounds once.
    if (clip) o.AddComponent<SoundOnStart>().sound.Reset(&Sound(s, o, "HitSound", clip, 0.8f));
    return o;
}

void DefineClips() {
    using namespace engine::synth;
    using level::clips::kEffectPeakDb;
    // A bright zap falling an octave: the blaster.
    engine::AudioClips::Define(kArenaShotClip, 0.18, false, [] {
        Samples s(SamplesFor(0.18), 0.0f);
        Voice v;
        v.wave = Wave::Square;
        v.pulseWidth = 0.3f;
        v.glideFrom = 2.2f;
        v.glideTime = 0.12f;
        v.cutoffHz = 3500;
        v.env = Envelope{0.002f, 0.06f, 0.3f, 0.05f};
        Play(s, v, 0, 0.1, 700, 0.9f);
        NoiseBurst(s, 0, 0.05, Envelope{0.001f, 0.02f, 0.1f, 0.02f}, {5000, 2500}, 0.25f, 31);
        FadeEnds(s, 0.001, 0.02);
        // Levelled last, after tone and noise are mixed and the ends faded, so the peak is that of
        // the finished clip.
        NormalizePeak(s, kEffectPeakDb);
        return s;
    });
    // A thump and a crackle: a shot bursting on the boss.
    engine::AudioClips::Define(kArenaHitClip, 0.35, false, [] {
        Samples s(SamplesFor(0.35), 0.0f);
        PlayDrum(s, Drum::Kick, 0, 0.8f, false, 1.3f, 41);
        NoiseBurst(s, 0.01, 0.25, Envelope{0.002f, 0.08f, 0.2f, 0.1f}, {2500, 600}, 0.6f, 42);
        HighPass(s, 30);
        FadeEnds(s, 0.001, 0.03);
        NormalizePeak(s, kEffectPeakDb);
        return s;
    });
}

}  // namespace

void SoundOnStart::Fields(engine::FieldVisitor& v) { v.Shown("sound", sound.get()); }

void SoundOnStart::Start() {
    if (auto* a = sound.get()) a->Play();
}

void FaceTheAim::Fields(engine::FieldVisitor& v) {
    v.State("handX", handX);
    v.State("facingLeft", facingLeft);
}

// Runs in LateUpdate to read the rotation Weapon::Update set in this same frame; in Update the
// result would depend on which component ran first.
void FaceTheAim::LateUpdate() {
    Object* owner = object().parent();
    if (!owner) return;
    // The weapon's up axis is where it aims; straight up or down keeps the facing.
    const float turn = object().rotation().z * 0.017453292f;
    // At -90 degrees x is 1 and the character faces right; at 90 it is -1 and it faces left.
    // Within about 3 degrees of vertical |x| stays under 0.05, so small movements there do not
    // flip the picture back and forth.
    const float x = -std::sin(turn);
    if (std::fabs(x) > 0.05f) facingLeft = x < 0;
    if (auto* sprite = owner->GetComponent<engine::SpriteRenderer>()) sprite->flipX = facingLeft;
    engine::Vec3 at = object().localPosition();
    object().SetLocalPosition({facingLeft ? -handX : handX, at.y, at.z});
}

void RegisterWeaponTemplates() {
    DefineClips();
    engine::Templates::Register(kArenaPlayerTemplate, ArenaPlayer);
    engine::Templates::Register(kArenaProjectileTemplate, ArenaProjectile);
    engine::Templates::Register(kArenaExplosionTemplate, [](Scene& s) -> Object& {
        return Effect(s, kArenaExplosionTemplate, "effects/arena_blast_", 4, 14, {1.6f, 1.6f}, kArenaHitClip);
    });
    engine::Templates::Register(kArenaSparksTemplate, [](Scene& s) -> Object& {
        return Effect(s, kArenaSparksTemplate, "effects/arena_sparks_", 3, 12, {1.1f, 1.1f}, nullptr);
    });
}

}  // namespace player
