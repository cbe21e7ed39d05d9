/*
 * Moves a shot by its own rotation alone: whoever spawns it sets the turn, and each frame advances
 * it along the up axis that turn gives. Two things end it, the timer begun in Start or a hit on a
 * boss, and the hit leaves effects that get a removal timer of their own.
 */
#include "player/Projectile.h"

#include "level/Hittable.h"
#include "engine/render.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"

#include <cmath>

namespace player {

namespace {
constexpr float kDegToRad = 0.017453292f;
}

void Projectile::Fields(engine::FieldVisitor& v) {
    v.Field("damage", damage);
    v.Field("speed", speed);
    v.Field("explosion", explosion);
    v.Field("explosionTwo", explosionTwo);
    v.Shown("camAnim", camAnim.get());
    v.Field("lifetime", lifetime);
}

void Projectile::Start() {
    if (lifetime > 0) scene().Destroy(&object(), lifetime);
}

void Projectile::Update() {
    engine::Object& o = object();
    const float turn = o.rotation().z * kDegToRad;
    // The up axis (0, 1) turned counter-clockwise by z: 0 gives (0, 1), and -90 gives (1, 0),
    // flight to the right.
    const engine::Vec2 up{-std::sin(turn), std::cos(turn)};
    const engine::Vec3 at = o.position();
    const engine::Vec2 step = up * (speed * engine::Time::deltaTime());
    o.SetPosition({at.x + step.x, at.y + step.y, at.z});
}

void Projectile::OnTriggerEnter2D(engine::Collider2D& other) {
    engine::Object& hit = other.object();
    if (!hit.CompareTag("Boss")) return;
    engine::Object* camera = scene().FindWithTag("MainCamera");
    camAnim.Reset(camera ? camera->GetComponent<engine::Animator>() : nullptr);
    if (auto* cam = camAnim.get()) cam->SetTrigger("shake");
    // A boss may carry several Hittable components; each of them takes the full damage.
    for (auto* target : hit.GetComponents<level::Hittable>()) target->HitByShot(damage);
    const engine::Vec3 at = object().position();
    for (const engine::Template* effect : {&explosion, &explosionTwo})
        if (engine::Object* fx = scene().Instantiate(*effect, at)) scene().Destroy(fx, kExplosionSeconds);
    scene().Destroy(&object());
}

}  // namespace player
