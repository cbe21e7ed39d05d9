// The arena's simple character: it runs left and right on the "Horizontal"
// axis at `speed` and has hit points, which the arena boss lowers. It is
// not the level character (PlayerMovement): it only walks, and aims and
// shoots with the Weapon it carries.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <cstdint>

namespace engine {
class Animator;
class RigidBody2D;
}  // namespace engine

namespace player {

class Player : public engine::Behaviour {
public:
    const char* TypeName() const override { return "Player"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    int32_t health = 0;                   // lowered by the boss; set by the level
    float speed = 0;                      // units per second; set by the level
    engine::Ref<engine::Animator> anim;   // taken at the start
    engine::Ref<engine::RigidBody2D> rb;  // taken at the start
    engine::Vec2 moveVelocity;
};

}  // namespace player
