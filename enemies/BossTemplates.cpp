#include "enemies/BossTemplates.h"

#include "enemies/BossGiant.h"
#include "enemies/BossSounds.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Template.h"
#include "level/GameLayers.h"

#include <map>
#include <memory>
#include <string>

namespace enemies {

using engine::Object;
using engine::Scene;
using engine::Vec2;

namespace {

constexpr Vec2 kGiantFrame{3.2f, 3.2f};
constexpr int kBossOrder = 17;  // under the patrol enemies and the character

using Controller = std::shared_ptr<const engine::AnimatorController>;

Controller GiantAnimations(const std::string& look) {
    static std::map<std::string, Controller> cache;
    auto& entry = cache[look];
    if (entry) return entry;
    std::string dir = "enemies/BossGiant" + look + "/";
    auto c = std::make_shared<engine::AnimatorController>();
    for (const char* b : {"Walk", "Run", "Jump", "Attack"}) c->AddBool(b);
    c->AddState("Idle", engine::SpriteAnimation::FromFiles(dir + "idle_", 4, ".svg", 5, kGiantFrame));
    c->AddState("Walk", engine::SpriteAnimation::FromFiles(dir + "move_", 6, ".svg", 7, kGiantFrame));
    c->AddState("Run", engine::SpriteAnimation::FromFiles(dir + "move_", 6, ".svg", 13, kGiantFrame));
    c->AddState("Jump",
                engine::SpriteAnimation::FromFiles(dir + "jump_", 2, ".svg", 4, kGiantFrame, {0.5f, 0.5f}, false));
    c->AddState("Attack", engine::SpriteAnimation::FromFiles(dir + "attack_", 2, ".svg", 3, kGiantFrame));
    c->SetDefaultState("Idle");
    // The chase sets one bool at a time; the first that holds wins.
    for (const char* b : {"Attack", "Jump", "Run", "Walk"}) c->AddAnyStateTransition(b).WhenBool(b, true);
    c->AddAnyStateTransition("Idle")
        .WhenBool("Walk", false)
        .WhenBool("Run", false)
        .WhenBool("Jump", false)
        .WhenBool("Attack", false);
    entry = c;
    return entry;
}

Controller FallAnimation(const std::string& dir, Vec2 frame) {
    auto c = std::make_shared<engine::AnimatorController>();
    engine::SpriteAnimation hit =
        engine::SpriteAnimation::FromFiles(dir + "hit_", 1, ".svg", 4, frame, {0.5f, 0.5f}, false);
    c->AddState("Hit", hit);
    c->AddState("Fall", engine::SpriteAnimation::FromFiles(dir + "death_", 2, ".svg", 3, frame, {0.5f, 0.5f}, false));
    c->AddTransition("Hit", "Fall").AfterExitTime(1);
    return c;
}

engine::AudioSource& Sound(Scene& s, Object& parent, const char* name, const char* clip, bool loop, float volume) {
    Object& o = s.CreateObject(name, &parent);
    auto& a = o.AddComponent<engine::AudioSource>();
    a.clip = clip;
    a.loop = loop;
    a.volume = volume;
    return a;
}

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
    strike.SetOffset({0.9f, -0.2f});
    strike.SetEnabled(false);
    auto& g = o.AddComponent<BossGiant>();
    g.circleCollider.Reset(&strike);
    Object& probe = s.CreateObject("GroundDetection", &o);
    probe.SetLocalPosition({0, -1.1f, 0});
    g.groundDetection.Reset(&probe);
    g.giantIdlePatroling.Reset(&Sound(s, o, "GiantIdlePatroling", kGiantPatrolClip, true, 0.5f));
    g.giantFollowPlayer.Reset(&Sound(s, o, "GiantFollowPlayer", kGiantFollowClip, true, 0.7f));
    g.giantAttackPlayer.Reset(&Sound(s, o, "GiantAttackPlayer", kGiantAttackClip, false, 0.9f));
    g.giantDeathEffect = engine::Templates::Get("GiantDeathEffect" + look);
    g.keyPrefab = engine::Templates::Get("KeyPurple");
    return o;
}

Object& DeathEffect(Scene& s, const std::string& name, const std::string& dir, Vec2 frame) {
    Object& o = s.CreateObject(name);
    auto& sprite = o.AddComponent<engine::SpriteRenderer>();
    sprite.sprite = engine::Sprite::Of(dir + "hit_0.svg", frame);
    sprite.sortingOrder = kBossOrder;
    o.AddComponent<engine::Animator>(FallAnimation(dir, frame)).Play("Hit");
    if (engine::Template smoke = engine::Templates::Get("Explosion"); smoke.valid())
        s.Instantiate(smoke, {0, 0, 0}, {}, &o);
    return o;
}

}  // namespace

void RegisterBossTemplates() {
    DefineBossClips();
    for (const char* look : kGiantLooks) {
        std::string l = look;
        engine::Templates::Register("GiantDeathEffect" + l, [l](Scene& s) -> Object& {
            return DeathEffect(s, "GiantDeathEffect" + l, "enemies/BossGiant" + l + "/", kGiantFrame);
        });
        engine::Templates::Register("BossGiant" + l, [l](Scene& s) -> Object& { return Giant(s, l); });
    }
}

}  // namespace enemies
