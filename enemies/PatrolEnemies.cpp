/*
 * Drives three patrol enemies: one that walks and turns at edges and walls, one that hops on a
 * timer, and one that stands still. They share a base that handles damage, death, the stomp from
 * above and the ground rays. Each physics step ends in a StompCheck, and both a stomp and a loss
 * of all health lead to Die, which switches the object off. Turning is a half turn of the whole
 * object, so its probes and its forward direction turn with it.
 */
#include "enemies/PatrolEnemies.h"

#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"
#include "hazards/TakenOut.h"
#include "level/GameLayers.h"
#include "level/SoundManager.h"

namespace enemies {

using engine::Object;
using engine::Ref;
using engine::Vec2;

namespace {

constexpr float kJumpVelocityDelay = 0.01f;  // seconds between the take-off force and the forward speed
constexpr float kJumpPause = 3;              // seconds between two hops
constexpr float kBumpedHold = 3.5f;          // a grounded jumper bumped by the character stands this long
constexpr float kBumpedInAirHold = 0.01f;

void ListCommon(engine::FieldVisitor& v, PatrolEnemy& e) {
    v.Field("health", e.health);
    v.Field("patrolDeathEffect", e.patrolDeathEffect);
    v.Shown("soundManager", e.soundManager.get());
}

}  // namespace

// Shared.

void PatrolEnemy::Start() { soundManager = scene().FindComponentOn<level::SoundManager>("SoundManager"); }

// The caller names the sound by a pointer to a member of SoundManager, so one null check covers
// them all. A level without a manager or without that source stays silent.
void PatrolEnemy::Play(Ref<engine::AudioSource> level::SoundManager::*sound) const {
    if (auto* sm = soundManager.get())
        if (auto* s = (sm->*sound).get()) s->Play();
}

void PatrolEnemy::TakeDamage(int damage) {
    Play(&level::SoundManager::enemyPatrolHit);
    health -= damage;
    if (health <= 0) Die();
}

// The effect is a separate object placed at the enemy's position, so it goes on showing after the
// enemy is switched off in the last line.
void PatrolEnemy::Die() {
    hazards::ListAsTakenOut(object());
    Play(&level::SoundManager::enemyPatrolDeath);
    hazards::ShowEffect(scene(), patrolDeathEffect, object().position(), {}, hazards::kExplosionSeconds);
    object().SetActive(false);
}

// The ray goes straight up from the head probe and looks only at the character's layer. A hit
// kills whatever health is left, without passing through TakeDamage.
bool PatrolEnemy::StompCheck(const Ref<Object>& head, float length) {
    if (!head) return false;
    if (!scene().physics().Raycast(head->position().xy(), {0, 1}, length, engine::Layers::Bit(level::layers::Player)))
        return false;
    Die();
    return true;
}

// The rotation is chosen from the old value, so the flag must change last. Moving right, the enemy
// turns to -180 degrees and the flag becomes false; its right() then points left.
void PatrolEnemy::Flip(bool& movingRight) {
    object().SetRotation({0, movingRight ? -180.0f : 0.0f, 0});
    movingRight = !movingRight;
}

bool PatrolEnemy::GroundRay(const Ref<Object>& probe, Vec2 direction, float length) const {
    // A missing probe or a length of zero or less counts as no ground, which makes a walker or
    // jumper turn. The negated comparison also catches a NaN length.
    if (!probe || !(length > 0)) return false;
    return static_cast<bool>(scene().physics().Raycast(probe->position().xy(), direction, length,
                                                       engine::Layers::Bit(engine::Layers::Default)));
}

// Walker.

void EnemyPatrolWalk::Fields(engine::FieldVisitor& v) {
    v.Field("walkSpeed", walkSpeed);
    v.Field("distanceOfDetection", distanceOfDetection);
    v.Field("distanceOfDetection2", distanceOfDetection2);
    v.Field("movingRight", movingRight);
    v.Field("groundDetection", groundDetection);
    v.Field("jumpDetection", jumpDetection);
    ListCommon(v, *this);
    v.State("groundSeen", groundSeen);
    v.State("wallRightSeen", wallRightSeen);
    v.State("wallLeftSeen", wallLeftSeen);
}

// Resting, the walker keeps walking its beat, on remembered rays, and cannot
// be stomped: the character is farther than the stomp ray reaches.
bool EnemyPatrolWalk::Ray(RayMemory& memory, Vec2 direction, float length) {
    if (!object().resting() || !groundDetection || !(length > 0)) return GroundRay(groundDetection, direction, length);
    return memory.At(groundDetection->position().xy(), [&] { return GroundRay(groundDetection, direction, length); });
}

// The three rays start at the same probe but point in different directions, so each has its own
// memory, and all are emptied together when the rest ends.
void EnemyPatrolWalk::OnRestEnd(double) { groundMemory_ = wallRightMemory_ = wallLeftMemory_ = {}; }

void EnemyPatrolWalk::FixedUpdate() {
    // Walking follows right(), which the half turn reverses, so the speed needs no sign of its
    // own. The move comes before the rays, so they test the new place.
    Vec2 forward = object().right() * (walkSpeed * engine::Time::fixedDeltaTime());
    engine::Vec3 at = object().position();
    object().SetPosition({at.x + forward.x, at.y + forward.y, at.z});
    groundSeen = Ray(groundMemory_, {0, -1}, distanceOfDetection);
    wallRightSeen = Ray(wallRightMemory_, {1, 0}, distanceOfDetection2);
    wallLeftSeen = Ray(wallLeftMemory_, {-1, 0}, distanceOfDetection2);
    if (!groundSeen) Flip(movingRight);
    if (wallRightSeen || wallLeftSeen) Flip(movingRight);
    // At rest the stomp ray is skipped only if it is shorter than the rest margin; one as long or
    // longer could still reach the character.
    if (!object().resting() || distanceOfDetection >= scene().restMargin()) StompCheck(jumpDetection, distanceOfDetection);
}

// Jumper.

void EnemyPatrolJump::Fields(engine::FieldVisitor& v) {
    v.Field("distanceOfDetection", distanceOfDetection);
    v.Field("jumpForce", jumpForce);
    v.Field("forwardForce", forwardForce);
    v.Field("movingRight", movingRight);
    v.State("dynamicRigidbody", dynamicRigidbody);
    v.State("isJumping", isJumping);
    v.Field("jumpGroundDetection", jumpGroundDetection);
    v.Field("downGroundDetection", downGroundDetection);
    v.Field("playerJumpDetection", playerJumpDetection);
    ListCommon(v, *this);
    v.State("jumpCounter", jumpCounter);
    v.Shown("rb", rb.get());
    v.Shown("animator", animator.get());
}

void EnemyPatrolJump::FixedUpdate() {
    // The cycle starts once in the enemy's life: a jumper brought back by a
    // respawn stands and falls, but no longer hops.
    if (jumpCounter++ == 0) {
        dynamicRigidbody = true;
        StartRoutine(Jumping());
    }
    if (auto* body = rb.get()) {
        engine::BodyType want = dynamicRigidbody ? engine::BodyType::Dynamic : engine::BodyType::Static;
        if (body->bodyType() != want) body->SetBodyType(want);
    }
    // This means no ground within reach below the feet, so it is also true while falling. The
    // collision handler uses it to choose the length of the hold.
    isJumping = !GroundRay(downGroundDetection, {0, -1}, distanceOfDetection);
    StompCheck(playerJumpDetection, distanceOfDetection);
}

engine::Routine EnemyPatrolJump::Jumping() {
    for (;;) {  // jump after jump, for as long as the enemy lives
        if (auto* a = animator.get()) a->SetTrigger("jump");
        if (!GroundRay(jumpGroundDetection, {0, -1}, distanceOfDetection)) Flip(movingRight);
        // A body held static skips the hop but still waits out the pause, so the next attempt
        // comes 3 s later.
        if (auto* body = rb.get(); body && body->bodyType() == engine::BodyType::Dynamic) {
            body->AddForce({0, jumpForce});
            co_await engine::WaitForSeconds(kJumpVelocityDelay);
            // The reference is read again because the body may have gone during the wait. Only the
            // sideways speed is replaced; the upward speed from the force is kept.
            if (auto* b = rb.get()) b->SetVelocity({movingRight ? forwardForce : -forwardForce, b->velocity().y});
        }
        if (auto* a = animator.get()) a->SetTrigger("idle");
        co_await engine::WaitForSeconds(kJumpPause);
    }
}

engine::Routine EnemyPatrolJump::ChangeRigidbody(float hold) {
    dynamicRigidbody = false;
    co_await engine::WaitForSeconds(hold);
    dynamicRigidbody = true;
}

void EnemyPatrolJump::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!rb || !collision.collider || !collision.collider->object().CompareTag("Player")) return;
    StartRoutine(ChangeRigidbody(isJumping ? kBumpedInAirHold : kBumpedHold));
}

// Idler.

void EnemyPatrolIdle::Fields(engine::FieldVisitor& v) {
    v.Field("distanceOfDetection", distanceOfDetection);
    v.Field("jumpDetection", jumpDetection);
    ListCommon(v, *this);
}

// The idler may rest only while the character, beyond the margin, is out of reach of its stomp
// ray. With a ray of 0.5 and a margin of 2 it rests; with equal values it keeps running.
engine::AtDistance EnemyPatrolIdle::atDistance() const {
    return distanceOfDetection < scene().restMargin() ? engine::AtDistance::Rest : engine::AtDistance::Run;
}

void EnemyPatrolIdle::FixedUpdate() { StompCheck(jumpDetection, distanceOfDetection); }

}  // namespace enemies
