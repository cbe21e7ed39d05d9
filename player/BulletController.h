// The character's bullet (shot with the blue potion from the fire point):
// it flies straight along its own right axis, damages the patrol enemies it
// hits, pushes bodies on the "Crate" layer, shows an impact on walls, ground,
// traps and enemies, and is gone after its first collision or 0.47 s.
// Missiles, bombs and barrels react to its "Bullet" tag themselves.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

namespace engine {
class RigidBody2D;
}

namespace player {

class BulletController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "BulletController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    float speed = 20;
    int32_t damageAmount = 40;
    engine::Ref<engine::RigidBody2D> rb;
    engine::Template impactEffect;

    static constexpr float kLifetime = 0.47f;  // seconds
    static constexpr float kCratePush = 500;   // newtons, over one physics step
    static constexpr float kImpactSeconds = 2;
};

}  // namespace player

namespace player {

inline constexpr const char* kBulletTemplate = "Bullet";
// The bullet: tag "Bullet", layer "Bullet", a small solid circle on a
// dynamic body without gravity; its impact is "BulletImpact".
void RegisterBulletTemplate();

}  // namespace player
