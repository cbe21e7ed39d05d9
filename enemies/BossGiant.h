// The giant boss. It walks its beat between two marks until the character
// steps on the arena's danger mark or shoots it; then it chases along the
// ground, choosing its gait by the distance (run, jump, walk, strike). A
// giant whose ground probe finds nothing while it is not jumping gives up
// and walks its beat again 3 s later. At 0 health it drops its key, shakes
// the camera hard and switches off back at its starting place, listed for
// the respawn like any enemy taken out.
//
// The patrol and attack flags are class-wide: every giant of a level, the
// character's danger-mark contact and the level session share them, and
// they outlive scene loads. Facing is the sign of the x scale.
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "enemies/Chaser.h"

namespace engine {
class Animator;
class AudioSource;
class CircleCollider2D;
class RigidBody2D;
}  // namespace engine

namespace level {
class SoundManager;
}

namespace enemies {

class BossGiant : public Chaser {
public:
    BossGiant() {
        attackDistance = 1.9f;
        health = 500;
    }
    const char* TypeName() const override { return "BossGiant"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;

    engine::Routine TakeDamageCor(int damage) override;
    void Die();

    engine::Ref<engine::AudioSource> giantIdlePatroling, giantAttackPlayer, giantFollowPlayer;
    float walkSpeed = 2;
    float jumpForce = 700;
    float forwardForce = 3;
    float runDistance = 100;
    float jumpDistance = 6;
    float walkDistance = 4;
    int32_t jumpCounter = 0;
    engine::Template giantDeathEffect;
    engine::Ref<engine::Object> firstPlace, secondPlace;
    engine::Ref<engine::CircleCollider2D> circleCollider;
    bool goToFirstMark = true;
    bool isJumping = false;
    bool hasPlayed = false;
    engine::Vec3 originalPosition{};

    static bool bossIsPatrolling;                         // the giant walks its beat
    static bool bossIsAttacking;                          // the giant chases the character
    static engine::Ref<engine::Object> keyGeneratedBoss;  // the key it dropped
    static void ListStatics(engine::FieldVisitor& v);
    // After a death, a reload or leaving a level: back on patrol.
    static void Calm();
    // The character stepped on a danger mark: the giant attacks.
    static void Alarm();

private:
    void Patrol();
    void Chase();
    void ApplyGait(float d);
    void LandFromJump(bool ground);
    void SetGait(bool walk, bool run, bool jump, bool attack);
    void PlayUnlessPlaying(const engine::Ref<engine::AudioSource>& s);
    static void StopSound(const engine::Ref<engine::AudioSource>& s);
    engine::Routine JumpCor();
    engine::Routine ReturnPatrolingCor();

    bool jumpPushing_ = false;  // the jump's sideways velocity is on the body
    bool leftGround_ = false;   // the probe lost the ground since that jump
};

}  // namespace enemies
