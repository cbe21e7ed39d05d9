/*
 * Registers a builder function under each hazard and effect name; a builder creates the object,
 * gives it tag, layer, art, body and collider, and attaches the controller that makes it act. The
 * small helpers at the top do the shared steps, and a builder then changes what differs. Builders
 * fetch the other templates they need, such as the explosion, by name while they run, so a
 * controller holds a template to spawn from and not a finished object.
 */
#include "hazards/HazardTemplates.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"
#include "hazards/ExplodingTraps.h"
#include "hazards/HomingMissile.h"
#include "hazards/MissileTrapController.h"
#include "hazards/MovingScenery.h"
#include "level/GameLayers.h"

#include <memory>
#include <string>

namespace hazards {

using engine::Object;
using engine::Scene;
using engine::Vec2;

namespace {

constexpr int kHazardOrder = 8;   // over the ground and pickups, under the character
constexpr int kEffectOrder = 26;  // over the character

// Returns the renderer so that a caller can go on to tint it, as the smoke puff and the bullet
// impact do.
engine::SpriteRenderer& Draw(Object& o, const std::string& image, Vec2 size, int order = kHazardOrder) {
    auto& r = o.AddComponent<engine::SpriteRenderer>();
    r.sprite = engine::Sprite::Of(image, size);
    r.sortingOrder = order;
    return r;
}

// An animator with a single state. Effects pass loop = false to run through once: the explosion's
// 6 frames at 14 per second take about 0.43 s, well inside its 0.9 s fade.
void Flipbook(Object& o, const std::string& prefix, int frames, float fps, Vec2 size, bool loop = true) {
    auto c = std::make_shared<engine::AnimatorController>();
    c->AddState("Play", engine::SpriteAnimation::FromFiles(prefix, frames, ".svg", fps, size, {0.5f, 0.5f}, loop));
    o.AddComponent<engine::Animator>(c);
}

// The defaults suit something that kills on touch. Tag and layer are separate choices: a homing
// missile is "Untagged" but stays on the Traps layer.
Object& Hazard(Scene& s, const char* name, const char* tag = "Traps", int layer = level::layers::Traps) {
    Object& o = s.CreateObject(name);
    o.SetTag(tag);
    o.SetLayer(layer);
    return o;
}

engine::RigidBody2D& Kinematic(Object& o) {
    auto& rb = o.AddComponent<engine::RigidBody2D>();
    rb.SetBodyType(engine::BodyType::Kinematic);
    return rb;
}

// A sprite that swells and fades over its life (smoke, impacts).
class Fade : public engine::Component {
public:
    // life is in seconds and must be above 0, since the age is divided by it. With life 0.5 and
    // grow 1.2, at 0.25 s t is 0.5, the scale 1.6 and the alpha 0.5. From the end of its life on,
    // t stays at 1: the object is fully transparent but still exists until its creator removes it.
    Fade(float life, float grow) : life_(life), grow_(grow) {}
    const char* TypeName() const override { return "Fade"; }
    void Update() override {
        age_ += engine::Time::deltaTime();
        float t = std::min(1.0f, age_ / life_);
        float s = 1 + grow_ * t;
        object().SetLocalScale({s, s, 1});
        if (auto* r = object().GetComponent<engine::SpriteRenderer>()) r->color.a = 1 - t;
    }

private:
    float life_, grow_, age_ = 0;
};

void RegisterEffects() {
    engine::Templates::Register(kExplosion, [](Scene& s) -> Object& {
        Object& o = s.CreateObject(kExplosion);
        Draw(o, "effects/explosion_0.svg", {3, 3}, kEffectOrder);
        Flipbook(o, "effects/explosion_", 6, 14, {3, 3}, false);
        o.AddComponent<Fade>(0.9f, 0.2f);
        return o;
    });
    engine::Templates::Register(kSmokePuff, [](Scene& s) -> Object& {
        Object& o = s.CreateObject(kSmokePuff);
        Draw(o, "effects/smoke_0.svg", {0.5f, 0.5f}, kHazardOrder - 1).color = {1, 1, 1, 0.8f};
        o.AddComponent<Fade>(0.5f, 1.2f);
        return o;
    });
    engine::Templates::Register(kBulletImpact, [](Scene& s) -> Object& {
        Object& o = s.CreateObject(kBulletImpact);
        Draw(o, "effects/spark.svg", {0.6f, 0.6f}, kEffectOrder).color = engine::Color::FromRgb255(120, 200, 255);
        o.AddComponent<Fade>(0.3f, 1.5f);
        return o;
    });
    engine::Templates::Register(kEnemyDeathEffect, [](Scene& s) -> Object& {
        Object& o = s.CreateObject(kEnemyDeathEffect);
        Draw(o, "effects/smoke_1.svg", {1.4f, 1.4f}, kEffectOrder);
        Flipbook(o, "effects/smoke_", 4, 10, {1.4f, 1.4f}, false);
        o.AddComponent<Fade>(0.6f, 0.6f);
        return o;
    });
}

void RegisterMissiles() {
    engine::Templates::Register(kMissileTrap, [](Scene& s) -> Object& {
        Object& o = Hazard(s, kMissileTrap);
        Draw(o, "hazards/missile_trap.svg", {1.5f, 1});
        Kinematic(o);
        o.AddComponent<engine::BoxCollider2D>().SetSize({1.2f, 0.6f});
        auto& trap = o.AddComponent<MissileTrapController>();
        trap.explosionPrefab = engine::Templates::Get(kExplosion);
        trap.missileParticlePrefab = engine::Templates::Get(kSmokePuff);
        return o;
    });
    // The four kinds differ in their values only: red is quick and wakes
    // close, blue is slow and wakes from afar.
    struct Kind {
        const char* art;
        float speed, rotateSpeed, circleRadius;
    };
    // Listed in the order of kHomingMissiles, as the loop pairs the two by index. In each row
    // speed / rotateSpeed is 0.025, so all four kinds share the same tightest turning circle, a
    // radius of about 1.43 units (5.5 / 220 * 57.3); changing one value without the other alters
    // that. The table is static because the builders keep references into it after this function
    // has returned.
    static const Kind kinds[4] = {
        {"red", 5.5f, 220, 3.18f}, {"orange", 5, 200, 3.6f}, {"green", 4.5f, 180, 4.2f}, {"blue", 4, 160, 5}};
    for (int i = 0; i < 4; ++i) {
        const char* name = kHomingMissiles[i];
        const Kind& k = kinds[i];
        engine::Templates::Register(name, [name, &k](Scene& s) -> Object& {
            Object& o = Hazard(s, name, "Untagged");
            auto& rb = o.AddComponent<engine::RigidBody2D>();
            // Unlike the missile trap this is not a kinematic body, so gravity has to be switched
            // off or a waiting missile would fall.
            rb.SetGravityScale(0);
            auto& c = o.AddComponent<engine::CircleCollider2D>();
            c.SetRadius(0.3f);
            // As a trigger it reports contacts without being stopped by them.
            c.SetTrigger(true);
            // The art points right; the missile flies along its up axis.
            Object& art = s.CreateObject("Body", &o);
            // Only the child is turned, so the root's own angle remains the flight direction that
            // HomingMissile reads.
            art.SetLocalRotation({0, 0, 90});
            Draw(art, std::string("hazards/missile_") + k.art + ".svg", {1, 0.5f});
            auto& m = o.AddComponent<HomingMissile>();
            m.speed = k.speed;
            m.rotateSpeed = k.rotateSpeed;
            m.circleRadius = k.circleRadius;
            m.explosionPrefab = engine::Templates::Get(kExplosion);
            m.missileParticlePrefab = engine::Templates::Get(kSmokePuff);
            return o;
        });
    }
}

void RegisterFireBombBarrel() {
    engine::Templates::Register(kFire, [](Scene& s) -> Object& {
        Object& o = Hazard(s, kFire);
        Draw(o, "hazards/fire_0.svg", {1, 1.5f});
        Flipbook(o, "hazards/fire_", 3, 10, {1, 1.5f});
        auto& box = o.AddComponent<engine::BoxCollider2D>();
        box.SetSize({0.7f, 1.2f});
        // The box reaches from 0.7 below the pivot to 0.5 above it, while the flame is drawn 0.75
        // each way, so the tip of the flame is harmless.
        box.SetOffset({0, -0.1f});
        return o;
    });
    engine::Templates::Register(kFireTrap, [](Scene& s) -> Object& {
        Object& o = Hazard(s, kFireTrap, "Untagged");
        // The trap itself has neither picture nor collider; what is seen and touched is the fire
        // it spawns.
        o.AddComponent<FireTrapController>().FirePrefab = engine::Templates::Get(kFire);
        return o;
    });
    engine::Templates::Register(kBomb, [](Scene& s) -> Object& {
        Object& o = Hazard(s, kBomb);
        Draw(o, "hazards/bomb.svg", {1, 1});
        o.AddComponent<engine::CircleCollider2D>().SetRadius(0.4f);
        o.AddComponent<BombTrapController>().explosionPrefab = engine::Templates::Get(kExplosion);
        return o;
    });
    engine::Templates::Register(kBarrel, [](Scene& s) -> Object& {
        Object& o = Hazard(s, kBarrel);
        Draw(o, "hazards/barrel.svg", {1, 1.25f});
        o.AddComponent<engine::BoxCollider2D>().SetSize({0.85f, 1.2f});
        o.AddComponent<BarrelController>().explosionPrefab = engine::Templates::Get(kExplosion);
        return o;
    });
}

void RegisterScenery() {
    engine::Templates::Register(kBouncer, [](Scene& s) -> Object& {
        Object& o = Hazard(s, kBouncer, "Ground", engine::Layers::Default);
        Draw(o, "hazards/bouncer_0.svg", {1.5f, 0.75f});
        auto& box = o.AddComponent<engine::BoxCollider2D>();
        box.SetSize({1.4f, 0.5f});
        // Puts the box from 0.37 below the pivot to 0.13 above it, so the character lands below
        // the top edge of the art.
        box.SetOffset({0, -0.12f});
        o.AddComponent<BouncyController>();
        return o;
    });
    engine::Templates::Register(kGraves, [](Scene& s) -> Object& {
        // The pivot stands 0.6 above the ground, as a patrol enemy's does: the
        // zombie rises there, and the watched lines run at the character's height.
        Object& o = Hazard(s, kGraves, "Untagged", engine::Layers::Default);
        Object& art = s.CreateObject("Stone", &o);
        // The stone is 1.5 high, so raising its centre by 0.15 puts its foot at 0.15 - 0.75 =
        // -0.6, on the ground. Its order of 3 draws it behind the other hazards.
        art.SetLocalPosition({0, 0.15f, 0});
        Draw(art, "hazards/grave.svg", {1.25f, 1.5f}, 3);
        // The zombie's template is looked up when the graves are built, so it has to be registered
        // by then to be found.
        o.AddComponent<GravesController>().zombiePrefab = engine::Templates::Get("BossZombie");
        return o;
    });
    // The common part of the three moving platforms, which differ only in name and controller. The
    // builders below capture it by value, because this local is gone by the time they are called
    // later.
    auto platform = [](Scene& s, const char* name) -> Object& {
        Object& o = Hazard(s, name, "Ground", engine::Layers::Default);
        Draw(o, "hazards/platform_moving.svg", {3, 0.75f});
        Kinematic(o);
        auto& box = o.AddComponent<engine::BoxCollider2D>();
        box.SetSize({2.9f, 0.45f});
        box.SetOffset({0, 0.1f});
        return o;
    };
    engine::Templates::Register(kShuttlePlatform, [platform](Scene& s) -> Object& {
        Object& o = platform(s, kShuttlePlatform);
        o.AddComponent<MovingController>();
        return o;
    });
    engine::Templates::Register(kSwingPlatformRight, [platform](Scene& s) -> Object& {
        Object& o = platform(s, kSwingPlatformRight);
        o.AddComponent<MovingGroundRight>();
        return o;
    });
    engine::Templates::Register(kSwingPlatformUp, [platform](Scene& s) -> Object& {
        Object& o = platform(s, kSwingPlatformUp);
        o.AddComponent<MovingGroundUp>();
        return o;
    });
    engine::Templates::Register(kSaw, [](Scene& s) -> Object& {
        Object& o = Hazard(s, kSaw);
        Draw(o, "hazards/saw_0.svg", {1.5f, 1.5f});
        Kinematic(o);
        // The art has a half width of 0.75, so the outer 0.1 of the blade does not touch.
        o.AddComponent<engine::CircleCollider2D>().SetRadius(0.65f);
        o.AddComponent<RotateController>().speed = -240;
        return o;
    });
    engine::Templates::Register(kCrate, [](Scene& s) -> Object& {
        Object& o = Hazard(s, kCrate, "Ground", level::layers::Crate);
        Draw(o, "hazards/crate.svg", {1, 1});
        auto& rb = o.AddComponent<engine::RigidBody2D>();
        rb.SetMass(2);
        rb.SetGravityScale(2);
        rb.SetDrag(1);
        // Without this a pushed crate could tip over; it may only slide and fall.
        rb.SetConstraints({.freezeRotation = true});
        // Slightly smaller than the art, which leaves 0.02 to spare in a gap one unit wide.
        o.AddComponent<engine::BoxCollider2D>().SetSize({0.98f, 0.98f});
        return o;
    });
}

}  // namespace

void RegisterHazardTemplates() {
    // Effects go first, so that their names exist before the hazards whose builders ask for them.
    RegisterEffects();
    RegisterMissiles();
    RegisterFireBombBarrel();
    RegisterScenery();
}

}  // namespace hazards
