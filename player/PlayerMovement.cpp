/*
 * Turns input into movement, jumps, shots and sounds, and watches for a wall slide and a fatal
 * fall. Update reads the input once per frame and leaves horizontalMove, jump and crouch behind;
 * FixedUpdate passes them to the motor at each physics step. canControl gates the input: while it
 * is false the movement, jump, fire and crouch keys are ignored, but the fall timer, the countdown
 * and the wall check go on. Start has to run first, as it finds the components and scene objects
 * the rest uses.
 */
#include "player/PlayerMovement.h"

#include "engine/render.h"
#include "engine/audio.h"
#include "engine/physics.h"
#include "engine/core.h"
#include "engine/base.h"
#include "level/GameManager.h"
#include "level/LevelChanger.h"
#include "level/SoundManager.h"

#include <cmath>

namespace player {

using engine::Object;
using engine::Ref;

void PlayerMovement::Fields(engine::FieldVisitor& v) {
    v.Shown("soundManager", soundManager.get());
    v.Field("firePoint", firePoint);
    v.Shown("textOverHead", textOverHead.get());
    v.Shown("tipText", tipText.get());
    v.Shown("levelChanger", levelChanger.get());
    v.Shown("gameManager", gameManager.get());
    v.Shown("controller", controller.get());
    v.Shown("animator", animator.get());
    v.Shown("animatorText", animatorText.get());
    v.Shown("rb", rb.get());
    v.Field("vcam", vcam);
    v.Field("textObject", textObject);
    v.Field("bulletPrefab", bulletPrefab);
    v.Field("traps", traps);
    v.Field("TimerForGreenPotion", TimerForGreenPotion);
    v.Field("potionRedTakeParticle", potionRedTakeParticle);
    v.Field("potionRedLossParticle", potionRedLossParticle);
    v.Field("potionYellowTakeParticle", potionYellowTakeParticle);
    v.Field("potionBlueTakeParticle", potionBlueTakeParticle);
    v.Field("potionGreenTakeParticle", potionGreenTakeParticle);
    v.Field("potionGreenTakeParticleTemp", potionGreenTakeParticleTemp);
    v.Field("jump", jump);
    v.Field("crouch", crouch);
    v.Field("canControl", canControl);
    v.Field("redPotionPicked", redPotionPicked);
    v.Field("bluePotionPicked", bluePotionPicked);
    v.Field("affectedByTraps", affectedByTraps);
    v.State("PlayerIsFalling", PlayerIsFalling);
    v.State("PlayerIsJumping", PlayerIsJumping);
    v.Field("isWallSliding", isWallSliding);
    v.Field("runTimer", runTimer);
    v.Field("CurrentFallTime", CurrentFallTime);
    v.Field("MaxFallTime", MaxFallTime);
    v.Field("timeLeft", timeLeft);
    v.Field("runSpeed", runSpeed);
    v.Field("wallSlideSpeed", wallSlideSpeed);
    v.Field("horizontalMove", horizontalMove);
    v.Field("CurrentJumpTime", CurrentJumpTime);
    v.Field("MaxJumpTime", MaxJumpTime);
    v.Field("collisionCounterYellow", collisionCounterYellow);
    v.Field("warningCounter", warningCounter);
    v.Field("tipSentence", tipSentence);
    v.Field("followCameraName", followCameraName);
}

void PlayerMovement::Start() {
    // The cooldown starts full, so the first jump has to wait MaxJumpTime too, 3 s by default.
    CurrentJumpTime = MaxJumpTime;
    rb.Reset(object().GetComponent<engine::RigidBody2D>());
    if (!controller) controller.Reset(object().GetComponent<engine::CharacterMotor2D>());
    if (!animator) animator.Reset(object().GetComponent<engine::Animator>());
    engine::Scene& s = scene();
    traps.clear();
    // Collected once: a trap added to the scene later is not switched by AffectedByTrapsCor.
    for (auto* t : s.FindGameObjectsWithTag("Traps")) traps.emplace_back(t);
    gameManager.Reset(s.FindComponentOn<level::GameManager>("GameManager"));
    levelChanger.Reset(s.FindComponentOn<level::LevelChanger>("LevelChanger"));
    soundManager.Reset(s.FindComponentOn<level::SoundManager>("SoundManager"));
    tipText.Reset(s.FindComponentOn<engine::TextLabel>("TextTips"));
    animatorText.Reset(s.FindComponentOn<engine::Animator>("TextTips"));
    vcam.Reset(s.Find(followCameraName));
}

// The caller names a SoundManager field by member pointer; the result is null without a
// SoundManager or when that field is empty, so test it before use.
engine::AudioSource* PlayerMovement::Sound(Ref<engine::AudioSource> level::SoundManager::*source) const {
    return soundManager ? ((*soundManager).*source).get() : nullptr;
}

static engine::Input& GameInput() { return engine::Game::Current()->input(); }

// The wall check comes last, so the fall timer works with isWallSliding from the previous frame.
void PlayerMovement::Update() {
    ReadMovementInput();
    HandleJumpInput();
    RunJumpCooldown();
    HandleFireInput();
    HandleCrouchInput();
    RunFallTimer();
    RunGreenPotionCountdown();
    CheckIfWallSliding();
}

void PlayerMovement::ReadMovementInput() {
    if (!canControl) return;  // horizontalMove keeps its value
    horizontalMove = GameInput().GetAxisRaw("Horizontal") * runSpeed;
    if (auto* run = Sound(&level::SoundManager::runSound)) {
        if (horizontalMove == 0 || !controller->grounded) run->Stop();
        else if (!run->isPlaying()) run->Play();
    }
    if (animator) animator->SetFloat("Speed", std::fabs(horizontalMove));
}

void PlayerMovement::HandleJumpInput() {
    // PlayerIsJumping still holds last frame's cooldown state here, so a jump
    // can start one frame after the cooldown ran out at the earliest.
    if (!GameInput().GetButtonDown("Jump") || !canControl || !controller) return;
    // PlayerIsJumping is true once the cooldown has run out, so here it means that a jump is
    // allowed. A wall serves as well as the ground.
    if (!(controller->grounded || controller->touchingWall) || !PlayerIsJumping) return;
    if (auto* s = Sound(&level::SoundManager::jumpSound)) s->Play();
    // Stays set until the next physics step uses it, so a press in a frame without a step is not
    // lost.
    jump = true;
    if (animator) animator->SetBool("IsJumping", true);
    if (animator) animator->SetBool("JumpPressed", true);
    takeOffSteps_ = kTakeOffSteps;
    CurrentJumpTime = MaxJumpTime;
}

void PlayerMovement::RunJumpCooldown() {
    if (CurrentJumpTime <= 0) {
        PlayerIsJumping = true;
    } else {
        PlayerIsJumping = false;
        CurrentJumpTime -= engine::Time::deltaTime();
    }
}

void PlayerMovement::HandleFireInput() {
    if (!GameInput().GetButtonDown("Fire1") || !canControl || !bluePotionPicked) return;
    if (auto* s = Sound(&level::SoundManager::shootSound)) s->Play();
    Shoot();
}

// Does not check for the blue potion; HandleFireInput does that. Without a firePoint the bullet
// starts at the character's own position and rotation.
void PlayerMovement::Shoot() {
    if (!bulletPrefab.valid()) return;
    Object* at = firePoint ? firePoint.get() : &object();
    scene().Instantiate(bulletPrefab, at->position(), at->rotation());
}

void PlayerMovement::HandleCrouchInput() {
    if (!canControl) return;  // a release while out of control leaves crouch set
    if (GameInput().GetButtonDown("Crouch")) crouch = true;
    else if (GameInput().GetButtonUp("Crouch")) crouch = false;
}

// Time off the ground counts on the way up as well as down; a wall slide sets it back to 0.
void PlayerMovement::RunFallTimer() {
    if (controller && controller->grounded) {
        PlayerIsFalling = false;
        CurrentFallTime = 0;
    } else {
        PlayerIsFalling = !isWallSliding;
        if (isWallSliding) CurrentFallTime = 0;
        else CurrentFallTime += engine::Time::deltaTime();
    }
    if (CurrentFallTime >= MaxFallTime) {
        canControl = false;
        if (gameManager) gameManager->GameOver();
    }
}

void PlayerMovement::CheckIfWallSliding() {
    bool sliding = controller && controller->touchingWall && !controller->grounded && rb && rb->velocity().y < 0;
    isWallSliding = sliding;
    if (animator) {
        // On a wall no ground contact comes to end the jump animation, so it is ended here.
        if (sliding) animator->SetBool("IsJumping", false);
        animator->SetBool("IsWallSliding", sliding);
    }
}

void PlayerMovement::FixedUpdate() {
    // At the default runSpeed of 40 and a 0.02 s step, a full push gives 0.8 per step.
    if (controller) controller->Move(horizontalMove * engine::Time::fixedDeltaTime(), crouch, jump);
    jump = false;
    // By the step after the jump's, the motor has seen the body leave the ground.
    if (takeOffSteps_ > 0 && --takeOffSteps_ == 0 && animator) animator->SetBool("JumpPressed", false);
    // Caps only the downward speed, after the motor's move: with a limit of 2, -5 becomes -2 and
    // -1 stays; the sideways speed is kept.
    if (isWallSliding && rb && rb->velocity().y < -wallSlideSpeed) rb->SetVelocity({rb->velocity().x, -wallSlideSpeed});
    KeepLabelReadable();
}

// A turn of 180 degrees would show the text mirrored, so a scale of -1 in x mirrors it back.
void PlayerMovement::KeepLabelReadable() {
    Object* label = textObject.get();
    if (!label) return;
    float turn = object().rotation().y;
    engine::Vec3 r = label->rotation();
    bool facingLeft = turn >= 180;
    label->SetLocalScale({facingLeft ? -1.0f : 1.0f, 1, 1});
    label->SetRotation({r.x, facingLeft ? 180.0f : 0.0f, r.z});
}

}  // namespace player
