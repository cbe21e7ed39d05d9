/*
 * Turns the horizontal axis into a velocity in Update and moves the body by it in FixedUpdate;
 * moveVelocity carries the value between the two, and the references taken in Start may be null.
 */
#include "player/Player.h"

#include "engine/Animator.h"
#include "engine/Fields.h"
#include "engine/Game.h"
#include "engine/Object.h"
#include "engine/Physics.h"
#include "engine/Time.h"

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
    // The step is velocity times step length: at speed 5 and a 0.02 s step the body moves 0.1
    // units.
    if (auto* body = rb.get()) body->MovePosition(body->position() + moveVelocity * engine::Time::fixedDeltaTime());
}

}  // namespace player
