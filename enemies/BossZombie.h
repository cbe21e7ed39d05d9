// The zombie boss that graves raise. It comes up with an effect and a
// groan, always faces the character and chases it along the ground while
// its ground probe finds ground and one of its two sight lines (8 units left
// and right at its own height) crosses the character, or the character is
// falling; within 1 unit it stands and strikes. After 3 s without that it
// vanishes, and it vanishes at once when the character loses control. Its
// 200 health goes to bullets; a zombie with `giveKey` leaves its key where
// it dies or vanishes out of sight (not when the character died). It is not
// listed for the respawn: after a death the graves raise a new one.
//
// Facing is the sign of the x scale; the body-type switch, the contact
// freeze and the chase step are the giant's.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <string>
#include <vector>

namespace engine {
class Animator;
class AudioSource;
class RigidBody2D;
}  // namespace engine

namespace level {
class SoundManager;
}

namespace enemies {

class BossZombie : public engine::Behaviour {
public:
    const char* TypeName() const override { return "BossZombie"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    void TakeDamage(int damage);
    engine::Routine TakeDamageCor(int damage);
    void Die();

    engine::Ref<engine::AudioSource> zombieInstantiate, zombieAttackPlayer, zombieIdle;
    std::vector<std::string> idleSounds;
    std::string randomSound;
    engine::Ref<engine::AudioSource> zombieFollowPlayer;
    std::vector<std::string> followSounds;
    std::string randomSound2;
    engine::Ref<level::SoundManager> soundManager;
    float distanceOfDetectGround = 1;
    float distanceOfDetectPlayer = 8;
    float attackSpeed = 4;
    float attackDistance = 1;
    int32_t health = 200;
    engine::Template zombieInstantiateEffect;
    engine::Template zombieDeathEffect;
    engine::Template keyPrefab;
    engine::Ref<engine::RigidBody2D> rb;
    engine::Ref<engine::Object> playerPosition;
    engine::Ref<engine::Object> groundDetection;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Animator> animatorCamera;
    bool dynamicRigidbody = true;
    bool facingRight = true;
    bool giveKey = false;
    bool isAttacking = true;
    // The last sight check, for snapshots and the state overlay.
    bool groundSeen = false, playerSeen = false;

    static engine::Ref<engine::Object> keyGeneratedZombie;  // the key a zombie dropped last
    static void ListStatics(engine::FieldVisitor& v);

private:
    void Chase();
    void SightCheck();
    void Vanish();
    void DropKey();
    void SetPose(bool run, bool attack);
    void CameraBool(const char* name, bool value);
    // Gives `source` a clip of `clips` picked at random (kept in `picked`) and
    // plays it, unless it is playing already. An empty list stays silent.
    void PlayRandom(const engine::Ref<engine::AudioSource>& source, const std::vector<std::string>& clips,
                    std::string& picked);
    engine::Routine IdleCor();
    engine::Routine ChangeRigidbody();
    // The losing-sight routines, which seeing the character again stops.
    std::vector<engine::RoutineId> idleRoutines_;
};

}  // namespace enemies
