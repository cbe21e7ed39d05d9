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
#include "level/Hittable.h"

#include <algorithm>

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
class PatrolEnemy : public engine::Behaviour, public level::Hittable {
public:
    // A shot of the character's (level::Hittable).
    void HitByBullet(int32_t damage) override { TakeDamage(damage); }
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

// What one of a resting walker's rays found along its beat: the stretch of
// probe positions (on one height) where it found the same thing. The level
// geometry far from the camera stands still, so the walker walks on what it
// learned and casts a ray only where it has not been.
struct RayMemory {
    bool known = false;
    bool hit = false;
    float y = 0, from = 0, to = 0;
    // The result at (x, y), cast only when it is not known.
    template <class Cast>
    bool At(engine::Vec2 p, Cast&& cast) {
        if (known && p.y == y && p.x >= from && p.x <= to) return hit;
        const bool now = cast();
        // Steps are short; after a turn the probe is on the other side of the
        // body, and what lies between was not looked at.
        constexpr float kLongestStep = 0.25f;
        if (known && p.y == y && now == hit && p.x >= from - kLongestStep && p.x <= to + kLongestStep) {
            from = std::min(from, p.x);
            to = std::max(to, p.x);
        } else if (!known || p.y != y || now == hit || p.x < from - kLongestStep || p.x > to + kLongestStep) {
            *this = {true, now, p.y, p.x, p.x};
        }
        return now;
    }
};

class EnemyPatrolWalk : public PatrolEnemy {
public:
    const char* TypeName() const override { return "EnemyPatrolWalk"; }
    void Fields(engine::FieldVisitor& v) override;
    void FixedUpdate() override;
    void OnRestEnd(double restedSeconds) override;

    float walkSpeed = 2;
    float distanceOfDetection = 1;   // the ground ray and the stomp ray
    float distanceOfDetection2 = 0;  // the two wall rays
    bool movingRight = true;
    engine::Ref<engine::Object> groundDetection;
    engine::Ref<engine::Object> jumpDetection;
    // Last results, for snapshots.
    bool groundSeen = false, wallRightSeen = false, wallLeftSeen = false;

private:
    bool Ray(RayMemory& memory, engine::Vec2 direction, float length);
    RayMemory groundMemory_, wallRightMemory_, wallLeftMemory_;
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
    // Its only work is the stomp ray, which cannot reach the screen from a rest.
    engine::AtDistance atDistance() const override;
    void FixedUpdate() override;

    float distanceOfDetection = 1;
    engine::Ref<engine::Object> jumpDetection;
};

}  // namespace enemies
