// The aimed-weapon arena's boss: its hit points, its health bar, and the
// calls for its second phase and its death that its animation state machine
// answers. Its state behaviours (BossBehaviours.h) do the rest: wait, chase
// the character, pick a first move, and mark it dead.
//
// It hurts the arena's character (player::Player) when the character's
// collider enters its trigger area, once `timeBtwDamage` (1.5 s from the
// start, counted down once and never raised again) has run out; every new
// entry hurts, however close together. A dead boss (set by the death state)
// hurts no one. It loses hit points only to player::Projectile.
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "level/Hittable.h"

#include <cstdint>

namespace engine {
class Animator;
class Slider;
}  // namespace engine

namespace enemies {

class Boss : public engine::Behaviour, public level::Hittable {
public:
    // A shot of the character's (level::Hittable).
    void HitByShot(int32_t damage) override { health -= damage; }
    const char* TypeName() const override { return "Boss"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    int32_t health = 0;  // set by the level
    int32_t damage = 0;  // taken from the character per contact; set by the level
    float timeBtwDamage = 1.5f;
    engine::Ref<engine::Animator> camAnim;  // receives "shake"
    engine::Ref<engine::Slider> healthBar;  // shows `health`
    engine::Ref<engine::Animator> anim;     // its own, taken at the start
    bool isDead = false;

    // At this many hit points or fewer the boss asks for its second phase.
    static constexpr int32_t kStageTwoHealth = 25;
};

}  // namespace enemies
