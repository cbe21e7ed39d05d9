// The character's side of the level's attempt: what the level's
// GameManager asks of it at a death, a respawn and the win.
#include "player/PlayerMovement.h"

#include "engine/physics.h"
#include "engine/render.h"

namespace player {

void PlayerMovement::Freeze() {
    canControl = false;
    horizontalMove = 0;
    if (animator) animator->SetBool("IsDead", true);
}

void PlayerMovement::FallDead() {
    if (!rb) return;
    rb->SetConstraints({.freezePositionX = true, .freezePositionY = false, .freezeRotation = true});
    if (auto* circle = object().GetComponent<engine::CircleCollider2D>()) circle->SetEnabled(false);
}

void PlayerMovement::ForgetPotions() {
    if (redPotionPicked) {
        redPotionPicked = false;
        object().SetLocalScale({1, 1, 1});
    }
    bluePotionPicked = false;
}

void PlayerMovement::Respawn(engine::Vec3 at) {
    object().SetPosition(at);
    if (rb) {
        rb->SetConstraints({});
        rb->SetConstraints({.freezeRotation = true});
        rb->SetVelocity({0, 0});
        rb->SetMass(1);
        rb->SetGravityScale(3);
        rb->SetDrag(0);
    }
    canControl = true;
    // The dead body fell on through the game over; that fall is not the
    // new life's, which starts in the air above the flag's foot.
    CurrentFallTime = 0;
    PlayerIsFalling = false;
    if (auto* circle = object().GetComponent<engine::CircleCollider2D>()) circle->SetEnabled(true);
    if (animator) animator->SetBool("IsDead", false);
}

void PlayerMovement::Stop() {
    canControl = false;
    horizontalMove = 0;
    if (animator) animator->SetFloat("Speed", 0);
}

}  // namespace player
