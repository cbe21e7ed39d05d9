/*
 * Runs a character left and right: each frame turns the input axis into a velocity, and each
 * physics step moves the body by that velocity times the step, so the pace does not depend on the
 * frame rate.
 */
#include "player/Player.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"

namespace player {

void Player::Fields(engine::FieldVisitor& v) {
    v.Field("health", health);
    v.Field("speed", speed);
    v.Shown("anim", anim.get());
    v.Shown("rb", rb.get());
    v.Field("moveVelocity", moveVelocity);
}

void Player::Start() {
    anim.Reset(object().GetComponent<engine::Animator>());
    rb.Reset(object().GetComponent<engine::RigidBody2D>());
}

void Player::Update() {
    engine::Game* game = engine::Game::Current();
    const float h = game ? game->input().GetAxisRaw("Horizontal") : 0.0f;
    // The unit vector of (h, 0): a half-pushed stick runs at full speed too.
    moveVelocity = engine::Vec2{h > 0 ? 1.0f : h < 0 ? -1.0f : 0.0f, 0} * speed;
    if (auto* a = anim.get()) a->SetBool("isRunning", h != 0);
}

void Player::FixedUpdate() {
    // At speed 5 and a 0.02 s step the body moves 0.1 units.
    if (auto* body = rb.get()) body->MovePosition(body->position() + moveVelocity * engine::Time::fixedDeltaTime());
}

}  // namespace player
