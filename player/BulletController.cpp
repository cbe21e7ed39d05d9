/*
 * Drives a bullet from launch to removal and registers the template it is built from. Its velocity
 * is set once at the start, together with a timed removal, and nothing steers it afterwards. A
 * collision that has a collider does the damage, impact and crate push in one call and then
 * removes the bullet.
 */
#include "player/BulletController.h"

#include "engine/core.h"
#include "engine/physics.h"
#include "level/GameLayers.h"
#include "level/Hittable.h"

#include <cmath>

namespace player {

using engine::Object;

void BulletController::Fields(engine::FieldVisitor& v) {
    v.Field("speed", speed);
    v.Field("damageAmount", damageAmount);
    v.Shown("rb", rb.get());
    v.Field("impactEffect", impactEffect);
}

void BulletController::Start() {
    if (!rb) rb.Reset(object().GetComponent<engine::RigidBody2D>());
    // At the default speed of 20 and a lifetime of 0.47 s, an unhindered bullet covers about 9.4
    // units; changing either value changes its range.
    if (auto* body = rb.get()) body->SetVelocity(object().right() * speed);
    scene().Destroy(&object(), kLifetime);
}

void BulletController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.collider) return;
    Object& other = collision.collider->object();
    // Damage and the crate push go to collision.gameObject when there is one, while the tags below
    // are read from the collider's own object; the two can differ.
    Object* hit = collision.gameObject ? collision.gameObject : &other;
    for (auto* target : hit->GetComponents<level::Hittable>()) target->HitByBullet(damageAmount);
    for (const char* tag : {"Wall", "Ground", "Traps", "Enemies"})
        if (other.CompareTag(tag)) {
            // The impact gets a removal timer of its own because the bullet is destroyed in this
            // same call and cannot clean up later.
            if (Object* fx = scene().Instantiate(impactEffect, object().position(), object().rotation()))
                scene().Destroy(fx, kImpactSeconds);
            break;
        }
    if (hit->layer() == level::layers::Crate)
        if (auto* body = hit->GetComponent<engine::RigidBody2D>()) {
            // The bullet's turn about the vertical axis says which way it flew.
            float y = std::fmod(object().localRotation().y, 360.0f);
            // fmod keeps the sign, so a turn of -180 stays -180 and becomes 180 here, which pushes
            // left; a turn of 0 pushes right.
            if (y < 0) y += 360;
            body->AddForce({y < 180 ? kCratePush : -kCratePush, 0});
        }
    scene().Destroy(&object());
}

}  // namespace player

#include "engine/render.h"

namespace player {

void RegisterBulletTemplate() {
    engine::Templates::Register(kBulletTemplate, [](engine::Scene& s) -> Object& {
        Object& o = s.CreateObject(kBulletTemplate);
        o.SetTag("Bullet");
        o.SetLayer(level::layers::Bullet);
        auto& r = o.AddComponent<engine::SpriteRenderer>();
        r.sprite = engine::Sprite::Of("hazards/bullet.svg", {0.5f, 0.25f});
        r.sortingOrder = 24;
        auto& rb = o.AddComponent<engine::RigidBody2D>();
        rb.SetGravityScale(0);
        rb.SetMass(0.02f);  // a bullet hurts what it hits; it does not shove a giant about
        rb.SetConstraints({.freezeRotation = true});
        o.AddComponent<engine::CircleCollider2D>().SetRadius(0.15f);
        auto& b = o.AddComponent<BulletController>();
        b.rb.Reset(&rb);
        b.impactEffect = engine::Templates::Get("BulletImpact");
        return o;
    });
}

}  // namespace player
