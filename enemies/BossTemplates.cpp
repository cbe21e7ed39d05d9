/*
 * Registers the recipes from which the giants, the zombies and their effects are built by name.
 * RegisterBossTemplates defines the sounds, then registers one giant and one death effect for each
 * look, and the zombie with and without a key. A builder puts together sprite, animator, body,
 * colliders, ground probe and sounds, then fills in the references the behaviour needs. Death
 * effects, keys and dust are fetched from the template registry by name, so the names used in the
 * builders must match the registered ones.
 */
#include "enemies/BossTemplates.h"

#include "enemies/BossGiant.h"
#include "enemies/BossSounds.h"
#include "enemies/BossZombie.h"
#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "level/GameLayers.h"

#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace enemies {

using engine::Object;
using engine::Scene;
using engine::Vec2;

namespace {

constexpr Vec2 kGiantFrame{3.2f, 3.2f};
// The zombie stands half as tall again as the characters, with its pivot 0.6
// above its feet as theirs is: the graves raise it at their own pivot, and
// its sight lines then run through the character's body.
constexpr Vec2 kZombieFrame{2.4f, 2.4f};
// The feet are 0.125 * 2.4 = 0.3 above the bottom of the frame and the pivot 0.6 above the feet,
// so it sits at 0.9 / 2.4 = 0.375 of the height.
constexpr Vec2 kZombiePivot{0.5f, (0.6f + 0.125f * 2.4f) / 2.4f};  // the art's feet are 1/8 above its bottom
constexpr const char* kZombieDir = "enemies/BossZombie/";
constexpr int kBossOrder = 17;  // under the patrol enemies and the character

using Controller = std::shared_ptr<const engine::AnimatorController>;

// Giants of one look share a single controller, built on the first call and kept in the cache. The
// entry is a reference into the map, so filling it at the end is what stores the result.
Controller GiantAnimations(const std::string& look) {
    static std::map<std::string, Controller> cache;
    auto& entry = cache[look];
    if (entry) return entry;
    std::string dir = "enemies/BossGiant" + look + "/";
    auto c = std::make_shared<engine::AnimatorController>();
    for (const char* b : {"Walk", "Run", "Jump", "Attack"}) c->AddBool(b);
    c->AddState("Idle", engine::SpriteAnimation::FromFiles(dir + "idle_", 4, ".svg", 5, kGiantFrame));
    c->AddState("Walk", engine::SpriteAnimation::FromFiles(dir + "move_", 6, ".svg", 7, kGiantFrame));
    // Run uses the same drawings as Walk and differs only in its rate, 13 against 7.
    c->AddState("Run", engine::SpriteAnimation::FromFiles(dir + "move_", 6, ".svg", 13, kGiantFrame));
    c->AddState("Jump",
                engine::SpriteAnimation::FromFiles(dir + "jump_", 2, ".svg", 4, kGiantFrame, {0.5f, 0.5f}, false));
    c->AddState("Attack", engine::SpriteAnimation::FromFiles(dir + "attack_", 2, ".svg", 3, kGiantFrame));
    c->SetDefaultState("Idle");
    // The chase sets one bool at a time; the first that holds wins.
    for (const char* b : {"Attack", "Jump", "Run", "Walk"}) c->AddAnyStateTransition(b).WhenBool(b, true);
    // Needs all four bools false, which is what the giant sets when it loses the ground and gives
    // up.
    c->AddAnyStateTransition("Idle")
        .WhenBool("Walk", false)
        .WhenBool("Run", false)
        .WhenBool("Jump", false)
        .WhenBool("Attack", false);
    entry = c;
    return entry;
}

// Built once, on the first call, and shared by all zombies.
Controller ZombieAnimations() {
    static Controller c = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        std::string dir = kZombieDir;
        for (const char* b : {"Run", "Attack"}) c->AddBool(b);
        c->AddState("Idle",
                    engine::SpriteAnimation::FromFiles(dir + "idle_", 4, ".svg", 4, kZombieFrame, kZombiePivot));
        c->AddState("Run", engine::SpriteAnimation::FromFiles(dir + "move_", 6, ".svg", 9, kZombieFrame, kZombiePivot));
        c->AddState("Attack",
                    engine::SpriteAnimation::FromFiles(dir + "attack_", 2, ".svg", 4, kZombieFrame, kZombiePivot));
        c->SetDefaultState("Idle");
        c->AddAnyStateTransition("Attack").WhenBool("Attack", true);
        // The three conditions exclude each other, so their order does not matter. With Run and
        // Attack both true, only the attack state matches.
        c->AddAnyStateTransition("Run").WhenBool("Run", true).WhenBool("Attack", false);
        c->AddAnyStateTransition("Idle").WhenBool("Run", false).WhenBool("Attack", false);
        return c;
    }();
    return c;
}

Controller FallAnimation(const std::string& dir, Vec2 frame, Vec2 pivot) {
    auto c = std::make_shared<engine::AnimatorController>();
    engine::SpriteAnimation hit = engine::SpriteAnimation::FromFiles(dir + "hit_", 1, ".svg", 4, frame, pivot, false);
    c->AddState("Hit", hit);
    c->AddState("Fall", engine::SpriteAnimation::FromFiles(dir + "death_", 2, ".svg", 3, frame, pivot, false));
    // The fall starts once the hit clip has played through, with no parameter to set.
    c->AddTransition("Hit", "Fall").AfterExitTime(1);
    return c;
}

// Each sound sits on a named child of its own, so one boss can hold several sources with separate
// clips, volumes and loop settings.
engine::AudioSource& Sound(Scene& s, Object& parent, const char* name, const char* clip, bool loop, float volume) {
    Object& o = s.CreateObject(name, &parent);
    auto& a = o.AddComponent<engine::AudioSource>();
    a.clip = clip;
    a.loop = loop;
    a.volume = volume;
    return a;
}

// The patrol marks are not set here. Until whoever places the giant fills in firstPlace and
// secondPlace, Patrol plays its walk and sound but does not move it.
Object& Giant(Scene& s, const std::string& look) {
    Object& o = s.CreateObject("BossGiant" + look);
    o.SetTag("Enemies");
    o.SetLayer(level::layers::Enemies);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    std::string dir = "enemies/BossGiant" + look + "/";
    sprite.sprite = engine::Sprite::Of(dir + "idle_0.svg", kGiantFrame);
    sprite.sortingOrder = kBossOrder;
    auto& animator = o.AddComponent<engine::Animator>(GiantAnimations(look));
    animator.Play("Idle");
    auto& rb = o.AddComponent<engine::RigidBody2D>();
    rb.SetMass(1.5f);
    rb.SetGravityScale(3);  // lands within the second its ground check is off
    rb.SetConstraints({.freezeRotation = true});
    auto& body = o.AddComponent<engine::BoxCollider2D>();
    body.SetSize({1.3f, 2.3f});
    body.SetOffset({0, -0.05f});
    body.friction = 0.6f;  // the jump's forward speed dies on landing
    auto& strike = o.AddComponent<engine::CircleCollider2D>();
    strike.SetRadius(0.75f);
    // The circle reaches from 0.15 to 1.65 ahead of the giant's middle, past the body's edge at
    // 0.65. It starts switched off, and ApplyGait turns it on only within striking distance.
    strike.SetOffset({0.9f, -0.2f});
    strike.SetEnabled(false);
    auto& g = o.AddComponent<BossGiant>();
    g.circleCollider.Reset(&strike);
    Object& probe = s.CreateObject("GroundDetection", &o);
    // The body box ends 1.2 below the pivot (0.05 + 2.3 / 2), so the probe sits 0.1 above the
    // soles.
    probe.SetLocalPosition({0, -1.1f, 0});
    g.groundDetection.Reset(&probe);
    g.giantIdlePatroling.Reset(&Sound(s, o, "GiantIdlePatroling", kGiantPatrolClip, true, 0.5f));
    g.giantFollowPlayer.Reset(&Sound(s, o, "GiantFollowPlayer", kGiantFollowClip, true, 0.7f));
    // Not a loop: while the character stays in reach, the giant starts the clip again each time it
    // has ended.
    g.giantAttackPlayer.Reset(&Sound(s, o, "GiantAttackPlayer", kGiantAttackClip, false, 0.9f));
    g.giantDeathEffect = engine::Templates::Get("GiantDeathEffect" + look);
    g.keyPrefab = engine::Templates::Get("KeyPurple");
    return o;
}

Object& DeathEffect(Scene& s, const std::string& name, const std::string& dir, Vec2 frame, Vec2 pivot = {0.5f, 0.5f}) {
    Object& o = s.CreateObject(name);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::Sprite::Of(dir + "hit_0.svg", frame);
    // The same pivot as in the clips, so the figure does not shift when the animator takes over
    // from this first sprite.
    sprite.sprite.pivot = pivot;
    sprite.sortingOrder = kBossOrder;
    o.AddComponent<engine::Animator>(FallAnimation(dir, frame, pivot)).Play("Hit");
    // The smoke is optional: without the template, the effect is the falling figure alone.
    if (engine::Template smoke = engine::Templates::Get("Explosion"); smoke.valid())
        s.Instantiate(smoke, {0, 0, 0}, {}, &o);
    return o;
}

// Earth thrown up around the zombie's feet as it climbs out of its grave.
Object& RiseEffect(Scene& s) {
    Object& o = s.CreateObject(kZombieRiseEffect);
    // Three puffs, spread half a unit to either side of the middle. The earth colour is set on
    // each new copy, so other users of the same template keep theirs.
    if (engine::Template dust = engine::Templates::Get("EnemyDeathEffect"); dust.valid())
        for (float x : {-0.5f, 0.0f, 0.5f})
            if (Object* clod = s.Instantiate(dust, {x, -0.4f, 0}, {}, &o))
                if (auto* r = clod->GetComponent<engine::SpriteRenderer>())
                    r->color = engine::Color::FromRgb255(120, 96, 72);
    return o;
}

Object& Zombie(Scene& s, bool giveKey) {
    Object& o = s.CreateObject(giveKey ? kZombieWithKey : kZombie);
    o.SetTag("Enemies");
    o.SetLayer(level::layers::Enemies);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::Sprite::Of(std::string(kZombieDir) + "idle_0.svg", kZombieFrame);
    sprite.sprite.pivot = kZombiePivot;
    sprite.sortingOrder = kBossOrder;
    o.AddComponent<engine::Animator>(ZombieAnimations()).Play("Idle");
    auto& rb = o.AddComponent<engine::RigidBody2D>();
    rb.SetMass(1.2f);
    rb.SetGravityScale(3);
    rb.SetConstraints({.freezeRotation = true});
    // From its feet to its shoulders, and forward to its outstretched hands:
    // what it reaches, it kills.
    auto& body = o.AddComponent<engine::BoxCollider2D>();
    body.SetSize({1.0f, 1.5f});
    // The box runs from 0.3 behind the pivot to 0.7 ahead of it, and from 0.6 below, where the
    // feet are, to 0.9 above.
    body.SetOffset({0.2f, 0.15f});
    auto& z = o.AddComponent<BossZombie>();
    Object& probe = s.CreateObject("GroundDetection", &o);
    // 0.1 above the feet, as with the giant's probe.
    probe.SetLocalPosition({0, -0.5f, 0});
    z.groundDetection.Reset(&probe);
    z.zombieInstantiate.Reset(&Sound(s, o, "ZombieInstantiate", kZombieRiseClip, false, 0.9f));
    z.zombieAttackPlayer.Reset(&Sound(s, o, "ZombieAttackPlayer", kZombieAttackClip, false, 0.9f));
    // The idle and follow sources start out with the first clip of their kind; the lists filled
    // below hold both variants.
    z.zombieIdle.Reset(&Sound(s, o, "ZombieIdle", kZombieGroanClips[0], false, 0.6f));
    z.zombieFollowPlayer.Reset(&Sound(s, o, "ZombieFollowPlayer", kZombieFollowClips[0], false, 0.7f));
    z.idleSounds.assign(std::begin(kZombieGroanClips), std::end(kZombieGroanClips));
    z.followSounds.assign(std::begin(kZombieFollowClips), std::end(kZombieFollowClips));
    z.zombieInstantiateEffect = engine::Templates::Get(kZombieRiseEffect);
    z.zombieDeathEffect = engine::Templates::Get(kZombieDeathEffect);
    z.keyPrefab = engine::Templates::Get("KeyPurple");
    z.giveKey = giveKey;
    return o;
}

}  // namespace

// Has to run before a scene asks for one of these templates by name.
void RegisterBossTemplates() {
    DefineBossClips();
    for (const char* look : kGiantLooks) {
        std::string l = look;
        // The lambdas take their own copy of the name, since l is gone after each turn of the
        // loop. The same suffix picks the art folder and links a giant to its death effect.
        engine::Templates::Register("GiantDeathEffect" + l, [l](Scene& s) -> Object& {
            return DeathEffect(s, "GiantDeathEffect" + l, "enemies/BossGiant" + l + "/", kGiantFrame);
        });
        engine::Templates::Register("BossGiant" + l, [l](Scene& s) -> Object& { return Giant(s, l); });
    }
    engine::Templates::Register(kZombieRiseEffect, RiseEffect);
    engine::Templates::Register(kZombieDeathEffect, [](Scene& s) -> Object& {
        return DeathEffect(s, kZombieDeathEffect, kZombieDir, kZombieFrame, kZombiePivot);
    });
    engine::Templates::Register(kZombie, [](Scene& s) -> Object& { return Zombie(s, false); });
    engine::Templates::Register(kZombieWithKey, [](Scene& s) -> Object& { return Zombie(s, true); });
}

}  // namespace enemies
