// The arena weapon's shot: it flies along its own up axis at `speed`, and a
// collider tagged "Boss" entering it costs that boss `damage` hit points,
// shakes the main camera and leaves two explosions. A shot that hits
// nothing is removed after `lifetime` seconds, so missed shots do not pile
// up in the arena for ever.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <cstdint>

namespace engine {
class Animator;
}

namespace player {

class Projectile : public engine::Behaviour {
public:
    const char* TypeName() const override { return "Projectile"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    int32_t damage = 0;  // set by the level
    float speed = 0;     // units per second; set by the level
    engine::Template explosion, explosionTwo;
    engine::Ref<engine::Animator> camAnim;  // the main camera's, found on a hit
    float lifetime = 4;                     // seconds a shot that hits nothing lives

    static constexpr double kExplosionSeconds = 5;
};

}  // namespace player
