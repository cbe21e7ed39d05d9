/*
 * Turns hit points into animator triggers and a bar reading once a frame, and takes hit points
 * from the character when its collider enters the boss's trigger area. The cooldown and `isDead`
 * gate that contact alone: shots still lower `health` while either holds, and the triggers follow
 * `health`, not `isDead`.
 */
#include "enemies/Boss.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "player/Player.h"

namespace enemies {

void Boss::Fields(engine::FieldVisitor& v) {
    v.Field("health", health);
    v.Field("damage", damage);
    v.Field("timeBtwDamage", timeBtwDamage);
    v.Shown("camAnim", camAnim.get());
    v.Shown("healthBar", healthBar.get());
    v.Shown("anim", anim.get());
    v.State("isDead", isDead);
}

void Boss::Start() { anim.Reset(object().GetComponent<engine::Animator>()); }

void Boss::Update() {
    // Both calls go on every frame while they hold: the state machine
    // takes them when its states allow.
    if (health <= kStageTwoHealth) {
        if (auto* a = anim.get()) a->SetTrigger("stageTwo");
        if (health <= 0)
            if (auto* a = anim.get()) a->SetTrigger("death");
    }
    // The last step may end slightly below zero, which the contact test below treats like zero.
    if (timeBtwDamage > 0) timeBtwDamage -= engine::Time::deltaTime();
    if (auto* bar = healthBar.get()) bar->SetValue(static_cast<float>(health), false);
}

void Boss::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::Object& o = other.object();
    if (!o.CompareTag("Player") || isDead || timeBtwDamage > 0) return;
    if (auto* cam = camAnim.get()) cam->SetTrigger("shake");
    if (auto* p = o.GetComponent<player::Player>()) p->health -= damage;
}

}  // namespace enemies
