// The player's control of the character: input to movement through the
// character motor, the jump cooldown, wall sliding and its speed limit, the
// fatal fall, the animation parameters and the running and jumping sounds.
#pragma once

#include "engine/core.h"
#include "level/LevelCharacter.h"

#include <string>

namespace engine {
class Animator;
class AudioSource;
class CharacterMotor2D;
class Collider2D;
class RigidBody2D;
class TextLabel;
}  // namespace engine

namespace level {
class GameManager;
class LevelChanger;
class SoundManager;
}  // namespace level

namespace player {

class PlayerMovement : public level::LevelCharacter {
public:
    const char* TypeName() const override { return "PlayerMovement"; }
    void Fields(engine::FieldVisitor& v) override;
    // Gives the potion effect and countdown templates the level left unset
    // the game's standard ones.
    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    // Deadly contacts, potions, warnings, portals (PlayerContacts.cpp).
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    // Invulnerability for `affectedTime` game seconds: the traps turn into
    // triggers and the character flashes ("IsFlash").
    engine::Routine AffectedByTrapsCor(float affectedTime);
    // The portal transfer: fade out, wait 1 s, move to the portal's
    // newLocation (z = 0), fade in. The camera rig is off meanwhile.
    engine::Routine ChangePositionCor(engine::Ref<engine::Collider2D> portal);
    // Types tipSentence into the tip label, held 3 s.
    engine::Routine TypeSentence();

    // What the level asks of the character (level::LevelCharacter).
    void Freeze() override;
    void FallDead() override;
    void ForgetPotions() override;
    void Respawn(engine::Vec3 at) override;
    void Stop() override;
    bool CanShoot() const override { return bluePotionPicked; }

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
    engine::Template potionRedTakeParticle, potionRedLossParticle, potionYellowTakeParticle, potionBlueTakeParticle,
        potionGreenTakeParticle;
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
    float wallSlideSpeed = 2;  // units per second; the level sets its own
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
    void DieOnContact(engine::Collider2D& killer);
    engine::Object* AttachEffect(const engine::Template& effect, double lifetime);
    void TakeGreenPotion();
    void StartInvulnerability(float seconds);
    std::vector<engine::RoutineId> invulnerability_;
    // Physics steps until the animator's "JumpPressed" goes off again.
    static constexpr int kTakeOffSteps = 2;
    int takeOffSteps_ = 0;
    engine::AudioSource* Sound(engine::Ref<engine::AudioSource> level::SoundManager::*source) const;
};

}  // namespace player
