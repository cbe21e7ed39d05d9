/*
 * Drives the giant from two class-wide flags, one for patrol and one for attack. Each physics step
 * walks the beat or chases, then probes the ground, and that one result decides both whether the
 * giant gives up and whether a jump's push has ended. While it chases, the distance to the
 * character picks the pose, speed, sounds and strike circle. The jump, the give-up wait and the
 * reaction to a hit are routines that last over many steps and steer the step code through the
 * flags, isJumping and jumpCounter. Start has to run before Die, which sends the giant back to the
 * position saved there.
 */
#include "enemies/BossGiant.h"

#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"
#include "hazards/TakenOut.h"
#include "level/SoundManager.h"

#include <cmath>

namespace enemies {

using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// The flags are not strict opposites. Both are false while the giant stands out its give-up wait,
// and both can be true for a moment after a hit on a patrolling giant, until Chase clears the
// patrol flag.
bool BossGiant::bossIsPatrolling = true;
bool BossGiant::bossIsAttacking = false;
engine::Ref<engine::Object> BossGiant::keyGeneratedBoss;

namespace {

constexpr float kTurnDistance = 2;  // the patrol target switches this close to its mark
constexpr float kRunSpeed = 5, kWalkSpeed = 3, kJumpSpeed = 3;
constexpr float kJumpAirborne = 1, kJumpRest = 3;  // seconds: in the air, then before the next jump
constexpr float kGiveUpSeconds = 3;
constexpr float kHitShakeSeconds = 0.1f;

}  // namespace

void BossGiant::ListStatics(engine::FieldVisitor& v) {
    v.Field("bossIsPatrolling", bossIsPatrolling);
    v.Field("bossIsAttacking", bossIsAttacking);
    v.Field("keyGeneratedBoss", keyGeneratedBoss);
}

void BossGiant::Calm() {
    bossIsAttacking = false;
    bossIsPatrolling = true;
}

void BossGiant::Alarm() {
    bossIsAttacking = true;
    bossIsPatrolling = false;
}

void BossGiant::Fields(engine::FieldVisitor& v) {
    v.Shown("giantIdlePatroling", giantIdlePatroling.get());
    v.Shown("giantAttackPlayer", giantAttackPlayer.get());
    v.Shown("giantFollowPlayer", giantFollowPlayer.get());
    v.Shown("soundManager", soundManager.get());
    v.Field("distanceOfDetectGround", distanceOfDetectGround);
    v.State("attackSpeed", attackSpeed);
    v.Field("walkSpeed", walkSpeed);
    v.Field("jumpForce", jumpForce);
    v.Field("forwardForce", forwardForce);
    v.Field("runDistance", runDistance);
    v.Field("jumpDistance", jumpDistance);
    v.Field("walkDistance", walkDistance);
    v.Field("attackDistance", attackDistance);
    v.Field("health", health);
    v.State("jumpCounter", jumpCounter);
    v.Field("giantDeathEffect", giantDeathEffect);
    v.Field("keyPrefab", keyPrefab);
    v.Field("firstPlace", firstPlace);
    v.Field("secondPlace", secondPlace);
    v.Shown("rb", rb.get());
    v.State("playerPosition", playerPosition);
    v.Field("groundDetection", groundDetection);
    v.Shown("animator", animator.get());
    v.Shown("animatorCamera", animatorCamera.get());
    v.Shown("circleCollider", circleCollider.get());
    v.State("dynamicRigidbody", dynamicRigidbody);
    v.Field("goToFirstMark", goToFirstMark);
    v.State("facingRight", facingRight);
    v.State("isJumping", isJumping);
    v.State("hasPlayed", hasPlayed);
    v.State("originalPosition", originalPosition);
}

void BossGiant::Start() {
    FindCollaborators();
    originalPosition = object().position();
}

void BossGiant::FixedUpdate() {
    HoldBodyAndFacing();
    if (bossIsPatrolling) Patrol();
    if (bossIsAttacking) Chase();
    const bool ground = GroundBelow();
    if (!ground && !isJumping) StartRoutine(ReturnPatrolingCor());
    LandFromJump(ground);
}

// The jump's sideways push carries the giant through the air only: once it
// is down again the chase step alone moves it, at its gait's speed. It is
// down when the probe finds ground after having lost it, or, for a hop too
// low to lose it, when the jump's airborne second is over.
void BossGiant::LandFromJump(bool ground) {
    if (!jumpPushing_) return;
    if (!ground) {
        leftGround_ = true;
        return;
    }
    // The probe has not lost the ground and the airborne second still runs, so the giant may be
    // only just taking off; ending the push now would cancel the jump.
    if (!leftGround_ && isJumping) return;
    jumpPushing_ = leftGround_ = false;
    if (auto* body = rb.get(); body && body->bodyType() == engine::BodyType::Dynamic)
        body->SetVelocity({0, body->velocity().y});
}

void BossGiant::Patrol() {
    StopSound(giantAttackPlayer);
    StopSound(giantFollowPlayer);
    PlayUnlessPlaying(giantIdlePatroling);
    SetGait(true, false, false, false);
    const Ref<engine::Object>& target = goToFirstMark ? firstPlace : secondPlace;
    // Facing follows the choice of mark, not the marks' positions, so the first mark has to lie to
    // the left of the second.
    facingRight = !goToFirstMark;
    if (!target) return;
    Vec2 to = target->position().xy();
    Vec2 at = MoveTowards(object().position().xy(), to, walkSpeed * float(engine::Time::fixedDeltaTime()));
    object().SetPosition({at.x, at.y, 0});
    Vec2 left = to - at;
    // Measured after the step and counting height as well: 1.5 across and 1.5 up make about 2.12,
    // which is not yet close enough to turn.
    if (std::sqrt(left.x * left.x + left.y * left.y) < kTurnDistance) goToFirstMark = !goToFirstMark;
}

void BossGiant::Chase() {
    if (!hasPlayed) {
        if (auto* sm = soundManager.get())
            if (auto* s = sm->startFighting.get(); s && !s->isPlaying()) s->Play();
        hasPlayed = true;
    }
    // TakeDamageCor sets only the attack flag, so the patrol is ended here; otherwise Patrol would
    // go on pulling the giant toward its mark in each step.
    bossIsPatrolling = false;
    if (!playerPosition) return;
    Vec3 player = playerPosition->position();
    Vec2 at = StepTowardsCharacter();
    if (player.x < at.x) facingRight = false;
    else if (player.x > at.x) facingRight = true;
    Vec2 d = player.xy() - at;
    ApplyGait(std::sqrt(d.x * d.x + d.y * d.y));
}

// With the default distances, 10 means run at speed 5, 5 means jump, 3 means walk at speed 3, and
// 1 means stand and strike. The comparisons are strict, so a distance exactly on a border, or one
// of runDistance or more, changes nothing and the last gait stays.
void BossGiant::ApplyGait(float d) {
    auto chaseSounds = [this] {
        StopSound(giantAttackPlayer);
        StopSound(giantIdlePatroling);
        PlayUnlessPlaying(giantFollowPlayer);
    };
    auto strikeArea = [this](bool on) {
        if (auto* c = circleCollider.get()) c->SetEnabled(on);
    };
    if (jumpDistance < d && d < runDistance) {
        SetGait(false, true, false, false);
        attackSpeed = kRunSpeed;
        strikeArea(false);
        chaseSounds();
    } else if (walkDistance < d && d < jumpDistance) {
        // Only the step that finds the counter at 0 starts a jump; later steps in this band just
        // count up. JumpCor sets it back to 0 after 1 s in the air and 3 s of rest, so jumps start
        // at least 4 s apart.
        if (jumpCounter++ == 0) StartRoutine(JumpCor());
        chaseSounds();
    } else if (attackDistance < d && d < walkDistance) {
        SetGait(true, false, false, false);
        attackSpeed = kWalkSpeed;
        strikeArea(false);
        chaseSounds();
    } else if (d < attackDistance) {
        SetGait(false, false, false, true);
        attackSpeed = 0;
        strikeArea(true);
        StopSound(giantFollowPlayer);
        StopSound(giantIdlePatroling);
        PlayUnlessPlaying(giantAttackPlayer);
    }
}

// Writes all four bools each time, so no earlier gait stays set beside the new one. All false
// brings the idle pose.
void BossGiant::SetGait(bool walk, bool run, bool jump, bool attack) {
    if (auto* a = animator.get()) {
        a->SetBool("Walk", walk);
        a->SetBool("Run", run);
        a->SetBool("Jump", jump);
        a->SetBool("Attack", attack);
    }
}

// Patrol and Chase ask for their sounds in every physics step; without the check the clip would
// start over each time.
void BossGiant::PlayUnlessPlaying(const Ref<engine::AudioSource>& s) {
    if (auto* src = s.get(); src && !src->isPlaying()) src->Play();
}

void BossGiant::StopSound(const Ref<engine::AudioSource>& s) {
    if (auto* src = s.get()) src->Stop();
}

engine::Routine BossGiant::JumpCor() {
    SetGait(false, false, true, false);
    attackSpeed = kJumpSpeed;
    if (auto* body = rb.get(); body && body->bodyType() == engine::BodyType::Dynamic) {
        body->AddForce({0, jumpForce});
        // Replaces the sideways speed and keeps the vertical one. A giant facing left with
        // forwardForce 3 gets -3.
        body->SetVelocity({facingRight ? forwardForce : -forwardForce, body->velocity().y});
        jumpPushing_ = true;
        leftGround_ = false;
    }
    if (auto* c = circleCollider.get()) c->SetEnabled(false);
    isJumping = true;
    // While isJumping holds, FixedUpdate does not take the missing ground for a ledge and give up.
    co_await engine::WaitForSeconds(kJumpAirborne);
    isJumping = false;
    co_await engine::WaitForSeconds(kJumpRest);
    jumpCounter = 0;
}

engine::Routine BossGiant::ReturnPatrolingCor() {
    bossIsAttacking = false;
    SetGait(false, false, false, false);
    co_await engine::WaitForSeconds(kGiveUpSeconds);
    // If an alarm or a hit restarts the chase during the wait, this flag does not stop it: Chase
    // clears it again in the next step.
    bossIsPatrolling = true;
}

engine::Routine BossGiant::TakeDamageCor(int damage) {
    CameraBool("SmallShake", true);
    // A hit also rouses a giant that was on patrol.
    bossIsAttacking = true;
    health -= damage;
    if (health <= 0) {
        Die();
        co_return;  // switched off: the routine ends with the object
    }
    co_await engine::WaitForSeconds(kHitShakeSeconds);
    CameraBool("SmallShake", false);
}

void BossGiant::Die() {
    if (auto* sm = soundManager.get())
        if (auto* s = sm->giantDeath.get(); s && !s->isPlaying()) s->Play();
    // TakeDamageCor returns right after Die and never reaches its own reset, so the small shake is
    // ended here.
    CameraBool("SmallShake", false);
    CameraBool("BigShake", true);
    hazards::ListAsTakenOut(object());
    // Read before the giant is sent back to its start, so that the effect and the key appear where
    // it fell.
    Vec3 at = object().position();
    hazards::ShowEffect(scene(), giantDeathEffect, at, {}, hazards::kExplosionSeconds);
    if (keyPrefab.valid()) keyGeneratedBoss.Reset(scene().Instantiate(keyPrefab, at, object().rotation()));
    object().SetActive(false);
    object().SetPosition(originalPosition);
}

}  // namespace enemies
