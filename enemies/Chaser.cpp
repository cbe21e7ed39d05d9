/*
 * Supplies the movement, probing and contact handling that the chasing bosses build on.
 * FindCollaborators fills the references once, and the other methods work from them. Contact only
 * changes the dynamicRigidbody flag; the body itself follows when HoldBodyAndFacing next runs, so
 * a boss has to call that every physics step.
 */
#include "enemies/Chaser.h"

#include "engine/physics.h"
#include "engine/render.h"
#include "level/GameManager.h"
#include "level/SoundManager.h"

#include <cmath>
#include <string>

namespace enemies {

using engine::Vec2;
using engine::Vec3;

// From (0, 0) to (3, 4) with maxStep 1 the length is 5, so the result is (0.6, 0.8). A target
// within reach is returned exactly, and the zero test keeps the division from ever running on a
// zero length.
Vec2 MoveTowards(Vec2 from, Vec2 to, float maxStep) {
    Vec2 d = to - from;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    if (len <= maxStep || len == 0) return to;
    return from + d * (maxStep / len);
}

void Chaser::FindCollaborators() {
    animator.Reset(object().GetComponent<engine::Animator>());
    rb.Reset(object().GetComponent<engine::RigidBody2D>());
    playerPosition.Reset(scene().FindWithTag("Player"));
    std::string cameraName = "FollowCamera";
    if (auto* gm = scene().FindComponentOn<level::GameManager>("GameManager")) cameraName = gm->followCameraName;
    animatorCamera.Reset(scene().FindComponentOn<engine::Animator>(cameraName));
    soundManager.Reset(scene().FindComponentOn<level::SoundManager>("SoundManager"));
}

void Chaser::HoldBodyAndFacing() {
    if (auto* body = rb.get()) {
        engine::BodyType want = dynamicRigidbody ? engine::BodyType::Dynamic : engine::BodyType::Static;
        if (body->bodyType() != want) body->SetBodyType(want);
    }
    // This overwrites the whole scale each time, so a size given to the boss elsewhere does not
    // last.
    object().SetLocalScale({facingRight ? 1.0f : -1.0f, 1, 1});
}

// The target takes the boss's own y, so height differences never lift it. At speed 4 and a step of
// 0.02 s it moves at most 0.08 units. playerPosition must be set.
Vec2 Chaser::StepTowardsCharacter() {
    Vec3 character = playerPosition->position();
    Vec3 own = object().position();
    Vec2 at = MoveTowards(own.xy(), {character.x, own.y}, attackSpeed * float(engine::Time::fixedDeltaTime()));
    object().SetPosition({at.x, at.y, own.z});
    return at;
}

bool Chaser::GroundBelow() {
    return groundDetection && scene().physics().Raycast(groundDetection->position().xy(), {0, -1},
                                                        distanceOfDetectGround,
                                                        engine::Layers::Bit(engine::Layers::Default));
}

void Chaser::CameraBool(const char* name, bool value) {
    if (auto* a = animatorCamera.get()) a->SetBool(name, value);
}

void Chaser::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!rb || !collision.collider || !collision.collider->object().CompareTag("Player")) return;
    StartRoutine(ChangeRigidbody());
}

engine::Routine Chaser::ChangeRigidbody() {
    dynamicRigidbody = false;
    co_await engine::WaitForSeconds(kContactFreezeSeconds);
    dynamicRigidbody = true;
}

}  // namespace enemies
