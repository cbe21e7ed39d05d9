// The player's control of the character: input to movement through the
// character motor, the jump cooldown, wall sliding and its speed limit, the
// fatal fall, the animation parameters and the running and jumping sounds.
#pragma once

#include "engine/Component.h"
#include "engine/Template.h"

#include <string>

namespace engine {
class Animator;
class AudioSource;
class CharacterMotor2D;
class RigidBody2D;
class TextLabel;
}  // namespace engine

namespace level {
class GameManager;
class LevelChanger;
class SoundManager;
}  // namespace level

namespace player {

class PlayerMovement : public engine::Behaviour {
public:
    const char* TypeName() const override { return "PlayerMovement"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

    void CheckIfWallSliding();
    // Shoots a bullet from the fire point (with the blue potion).
    void Shoot();

    // Looked up at start or set by the character template.
    engine::Ref<level::SoundManager> soundManager;
    engine::Ref<engine::Object> firePoint;
    engine::Ref<engine::TextLabel> textOverHead;
    engine::Ref<engine::TextLabel> tipText;
    engine::Ref<level::LevelChanger> levelChanger;
    engine::Ref<level::GameManager> gameManager;
    engine::Ref<engine::CharacterMotor2D> controller;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Animator> animatorText;
    engine::Ref<engine::RigidBody2D> rb;
    engine::Ref<engine::Object> vcam;
    engine::Ref<engine::Object> textObject;
    engine::Template bulletPrefab;
    std::vector<engine::Ref<engine::Object>> traps;
    engine::Template TimerForGreenPotion;
    engine::Template potionRedTakeParticle, potionRedLossParticle, potionYellowTakeParticle,
        potionBlueTakeParticle, potionGreenTakeParticle;
    engine::Ref<engine::Object> potionGreenTakeParticleTemp;

    bool jump = false;
    bool crouch = false;
    bool canControl = true;
    bool redPotionPicked = false;
    bool bluePotionPicked = false;
    bool affectedByTraps = true;
    bool PlayerIsFalling = false;
    bool PlayerIsJumping = false;
    bool isWallSliding = false;
    bool runTimer = false;
    float CurrentFallTime = 0;
    float MaxFallTime = 10.5f;
    float timeLeft = 10;
    float runSpeed = 40;
    float wallSlideSpeed = 2;   // units per second; the level sets its own
    float horizontalMove = 0;
    float CurrentJumpTime = 0;
    float MaxJumpTime = 3;
    int32_t collisionCounterYellow = 0;
    int32_t warningCounter = 0;
    std::string tipSentence;

    // The name of the follow-camera object.
    std::string followCameraName = "FollowCamera";

private:
    void ReadMovementInput();
    void HandleJumpInput();
    void RunJumpCooldown();
    void HandleFireInput();
    void HandleCrouchInput();
    void RunFallTimer();
    void RunGreenPotionCountdown();
    void KeepLabelReadable();
    engine::AudioSource* Sound(engine::Ref<engine::AudioSource> level::SoundManager::*source) const;
};

}  // namespace player
