// What the giant and the zombie share as chasers of the character: at start
// they find the character, the follow camera and the level's sounds; every
// physics step they hold their body dynamic, or static for a while after
// touching the character, and face by the sign of their x scale; they step
// along the ground towards the character at `attackSpeed`, probe for ground
// below, shake the follow camera, and take the character's bullets as
// damage. Each boss decides when it chases and what a hit does.
#pragma once

#include "engine/base.h"
#include "engine/core.h"
#include "level/Hittable.h"

namespace engine {
class Animator;
class RigidBody2D;
}  // namespace engine

namespace level {
class SoundManager;
}

namespace enemies {

class Chaser : public engine::Behaviour, public level::Hittable {
public:
    // A shot of the character's (level::Hittable).
    void HitByBullet(int32_t damage) override { TakeDamage(damage); }
    void TakeDamage(int damage) { StartRoutine(TakeDamageCor(damage)); }
    virtual engine::Routine TakeDamageCor(int damage) = 0;
    // Touching the character: the body turns static for a while.
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    engine::Ref<level::SoundManager> soundManager;
    float distanceOfDetectGround = 1;
    float attackSpeed = 0;
    float attackDistance = 1;
    int32_t health = 0;
    engine::Template keyPrefab;
    engine::Ref<engine::RigidBody2D> rb;
    engine::Ref<engine::Object> playerPosition;
    engine::Ref<engine::Object> groundDetection;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Animator> animatorCamera;
    bool dynamicRigidbody = true;
    bool facingRight = true;

    // Seconds the body stays static after touching the character.
    static constexpr float kContactFreezeSeconds = 3.5f;

protected:
    // The look-ups of Start: animator, body, character, follow camera, sounds.
    void FindCollaborators();
    // The first thing of every physics step: body type and facing.
    void HoldBodyAndFacing();
    // One step along the ground (its own height) towards the character, at
    // attackSpeed; where it is now.
    engine::Vec2 StepTowardsCharacter();
    // Whether the ground probe finds ground within distanceOfDetectGround.
    bool GroundBelow();
    void CameraBool(const char* name, bool value);

private:
    engine::Routine ChangeRigidbody();
};

// A move of `from` toward `to` by at most `maxStep`, never past it.
engine::Vec2 MoveTowards(engine::Vec2 from, engine::Vec2 to, float maxStep);

}  // namespace enemies
