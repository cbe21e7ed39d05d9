/*
 * Runs level pieces that share no state with one another, each driven by the engine's callbacks.
 * Start captures what later steps need, such as a platform's own start position or a reference to
 * the sounds or the character. The platforms then work out a new position in each physics step and
 * write it with z set to 0, while the spinner adds to its angle by frame time. The bouncer is the
 * one piece driven by contact, and it runs a routine that lasts several seconds.
 */
#include "hazards/MovingScenery.h"

#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"
#include "level/GameLayers.h"
#include "level/SoundManager.h"
#include "player/PlayerMovement.h"

#include <algorithm>
#include <cmath>

namespace hazards {

using engine::Vec2;

// Bouncer.

void BouncyController::Fields(engine::FieldVisitor& v) {
    v.Field("jumpForce", jumpForce);
    v.Shown("playerMovement", playerMovement.get());
    v.Shown("soundManager", soundManager.get());
}

void BouncyController::Start() { soundManager = scene().FindComponentOn<level::SoundManager>("SoundManager"); }

void BouncyController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.collider || !collision.collider->object().CompareTag("Player")) return;
    // A new bounce restarts the long fall allowance.
    StopAllRoutines();
    StartRoutine(Bouncy(engine::Ref<engine::Object>(collision.gameObject)));
}

// Raises the fall allowance, waits 4 s and puts the normal one back. That is why a new bounce has
// to stop the running routine first: after bounces at 0 s and 3 s, the first routine would restore
// 1.5 at 4 s, only 1 s into the second bounce, instead of at 7 s.
engine::Routine BouncyController::Bouncy(engine::Ref<engine::Object> bounced) {
    if (!bounced) co_return;
    if (auto* body = bounced->GetComponent<engine::RigidBody2D>()) body->AddForce({0, jumpForce});
    playerMovement.Reset(bounced->GetComponent<player::PlayerMovement>());
    if (playerMovement) playerMovement->MaxFallTime = kBouncedFallTime;
    if (soundManager && soundManager->bouncySound) soundManager->bouncySound->Play();
    co_await engine::WaitForSeconds(kBounceSeconds);
    // Checked again because the reference may have stopped holding a character during the wait.
    if (playerMovement) playerMovement->MaxFallTime = kNormalFallTime;
}

// Graves.

void GravesController::Fields(engine::FieldVisitor& v) {
    v.Field("zombiePrefab", zombiePrefab);
    v.State("hasSpawned", hasSpawned);
    v.Field("distanceOfDetection", distanceOfDetection);
    v.State("playerPosition", playerPosition);
}

void GravesController::Start() { playerPosition.Reset(scene().FindWithTag("Player")); }

void GravesController::LateUpdate() {
    Vec2 at = object().position().xy();
    auto mask = engine::Layers::Bit(level::layers::Player);
    // Resting, the graves are farther from the character than their lines reach.
    const bool far = object().resting() && distanceOfDetection < scene().restMargin();
    // Two level rays, right and left, limited to the character's layer, so a character well above
    // or below the graves is not seen. Both are skipped when the graves rest too far off for a
    // hit.
    bool seen = !far && (scene().physics().Raycast(at, {1, 0}, distanceOfDetection, mask) ||
                         scene().physics().Raycast(at, {-1, 0}, distanceOfDetection, mask));
    player::PlayerMovement* player = playerPosition ? playerPosition->GetComponent<player::PlayerMovement>() : nullptr;
    engine::Animator* animator = player ? player->animator.get() : nullptr;
    // A character without an animator counts as alive.
    bool dead = animator && animator->GetBool("IsDead");
    if (seen && !dead && !hasSpawned) {
        if (engine::Object* zombie = scene().Instantiate(zombiePrefab, object().position()))
            zombie->SetPosition(object().position());
        hasSpawned = true;
    }
    // One zombie per life: the graves are armed again once the character
    // has lost control (died, or finished the level).
    if (player && !player->canControl) hasSpawned = false;
}

// Shuttle platform.

void MovingController::Fields(engine::FieldVisitor& v) {
    v.Field("walkSpeed", walkSpeed);
    v.Field("target", target);
    v.State("original", original);
    v.State("goToTarget", goToTarget);
}

void MovingController::Start() { original = object().position().xy(); }

namespace {

Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep) {
    Vec2 d = to - from;
    float length = d.Length();
    // Returning the end point itself, not a computed point near it, lets FixedUpdate recognise the
    // start by exact equality. With a step of 0.04 and 0.1 left, the moves are 0.04, 0.04 and then
    // 0.02. A zero length also ends here, before the division.
    if (length <= maxStep || length < 1e-9f) return to;
    return from + d * (maxStep / length);
}

}  // namespace

// The direction changes only at the two ends and is kept in between. The target is read anew in
// each step, so it may move; without one the platform stays put.
void MovingController::FixedUpdate() {
    engine::Vec3 at = object().position();
    if (!target) return;
    engine::Vec3 aim = target->position();
    engine::Vec3 gap{at.x - aim.x, at.y - aim.y, at.z - aim.z};
    // Arrival means within 0.00001 units, with z included. As the platform is put at z 0, the
    // target has to lie at z 0 too, or the platform never turns back.
    if (gap.x * gap.x + gap.y * gap.y + gap.z * gap.z < 1e-10f) goToTarget = false;
    else if (at.x == original.x && at.y == original.y) goToTarget = true;
    Vec2 next = MoveTowards(at.xy(), goToTarget ? aim.xy() : original, walkSpeed * engine::Time::fixedDeltaTime());
    object().SetPosition({next.x, next.y, 0});
}

// Swinging platforms.

void SwingingGround::Fields(engine::FieldVisitor& v) {
    v.State("startPosition", startPosition);
    v.State("newPosition", newPosition);
    v.Field("speed", speed);
    v.Field("maxDistance", maxDistance);
}

void SwingingGround::Start() {
    startPosition = object().position().xy();
    newPosition = startPosition;
}

// Works from the start position each time instead of adding to the last one, so rounding errors do
// not pile up. At speed 1 a full swing takes about 6.28 s, and a maxDistance of 2 carries it 2
// units to either side.
void SwingingGround::FixedUpdate() {
    // The game clock, not the level's: platforms of one speed swing in step.
    float offset = static_cast<float>(std::sin(engine::Time::time() * speed)) * static_cast<float>(maxDistance);
    // The other coordinate keeps the value Start gave it.
    if (sideways()) newPosition.x = startPosition.x + offset;
    else newPosition.y = startPosition.y + offset;
    object().SetPosition({newPosition.x, newPosition.y, 0});
}

// Spinner.

void RotateController::Fields(engine::FieldVisitor& v) { v.Field("speed", speed); }

// Adds the angle Update would have added meanwhile: 3 s of rest at speed 100 turn it by 300
// degrees.
void RotateController::OnRestEnd(double restedSeconds) {
    engine::Vec3 r = object().localRotation();
    object().SetLocalRotation({r.x, r.y, r.z + speed * float(restedSeconds)});
}

void RotateController::Update() {
    engine::Vec3 r = object().localRotation();
    object().SetLocalRotation({r.x, r.y, r.z + speed * engine::Time::deltaTime()});
}

}  // namespace hazards
