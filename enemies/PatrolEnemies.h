// The small enemies that level designers place: a walker that paces its
// platform and turns at ledges and walls, a jumper that hops forward every
// few seconds and turns at ledges, and an idler that stands guard. All three
// die when the character stands on (or just above) their head, found by an
// upward ray from a probe on the head against the "Player" layer, or when
// bullets take their health to zero. A dead enemy is switched off and listed
// in the level's enemiesToInstantiate, so a respawn at a checkpoint brings
// it back just as it was (its health included: one more bullet kills it).
//
// Facing is a turn about the vertical axis: 0 facing right, -180 facing
// left; the probes are children, so a turn mirrors them. What touching an
// enemy's body does to the character is the character's own business, by
// the enemy's tag ("Enemies" kills).
#pragma once

#include "engine/core.h"
#include "engine/base.h"

namespace engine {
class Animator;
class AudioSource;
class RigidBody2D;
}  // namespace engine

namespace level {
class SoundManager;
}

namespace enemies {

// What the three share: health, the hit and death, the stomp ray.
class PatrolEnemy : public engine::Behaviour {
public:
    void TakeDamage(int damage);
    void Die();
    void Start() override;

    int32_t health = 100;
    engine::Template patrolDeathEffect;
    engine::Ref<level::SoundManager> soundManager;

protected:
    // Casts the stomp ray from `head` straight up; a hit kills at once.
    // Returns whether the enemy died.
    bool StompCheck(const engine::Ref<engine::Object>& head, float length);
    // Turns round: facing right becomes facing left and back.
    void Flip(bool& movingRight);
    // The first collider on "Default" within `length` of the probe along `direction`.
    bool GroundRay(const engine::Ref<engine::Object>& probe, engine::Vec2 direction, float length) const;
    void Play(engine::Ref<engine::AudioSource> level::SoundManager::*sound) const;
};

class EnemyPatrolWalk : public PatrolEnemy {
public:
    const char* TypeName() const override { return "EnemyPatrolWalk"; }
    void Fields(engine::FieldVisitor& v) override;
    void FixedUpdate() override;

    float walkSpeed = 2;
    float distanceOfDetection = 1;   // the ground ray and the stomp ray
    float distanceOfDetection2 = 0;  // the two wall rays
    bool movingRight = true;
    engine::Ref<engine::Object> groundDetection;
    engine::Ref<engine::Object> jumpDetection;
    // Last results, for snapshots.
    bool groundSeen = false, wallRightSeen = false, wallLeftSeen = false;
};

class EnemyPatrolJump : public PatrolEnemy {
public:
    const char* TypeName() const override { return "EnemyPatrolJump"; }
    void Fields(engine::FieldVisitor& v) override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    float distanceOfDetection = 1;
    float jumpForce = 700;
    float forwardForce = 3;  // a speed, given just after take-off
    bool movingRight = true;
    bool dynamicRigidbody = false;
    bool isJumping = false;
    engine::Ref<engine::Object> jumpGroundDetection;
    engine::Ref<engine::Object> downGroundDetection;
    engine::Ref<engine::Object> playerJumpDetection;
    int32_t jumpCounter = 0;
    engine::Ref<engine::RigidBody2D> rb;
    engine::Ref<engine::Animator> animator;

private:
    engine::Routine Jumping();
    engine::Routine ChangeRigidbody(float hold);
};

class EnemyPatrolIdle : public PatrolEnemy {
public:
    const char* TypeName() const override { return "EnemyPatrolIdle"; }
    void Fields(engine::FieldVisitor& v) override;
    void FixedUpdate() override;

    float distanceOfDetection = 1;
    engine::Ref<engine::Object> jumpDetection;
};

}  // namespace enemies
