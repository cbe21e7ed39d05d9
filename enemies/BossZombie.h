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
// Facing, the body-type switch, the contact freeze and the chase step are
// the giant's too (Chaser).
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "enemies/Chaser.h"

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

class BossZombie : public Chaser {
public:
    BossZombie() {
        attackSpeed = 4;
        health = 200;
    }
    const char* TypeName() const override { return "BossZombie"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;

    engine::Routine TakeDamageCor(int damage) override;
    void Die();

    engine::Ref<engine::AudioSource> zombieInstantiate, zombieAttackPlayer, zombieIdle;
    std::vector<std::string> idleSounds;
    std::string randomSound;
    engine::Ref<engine::AudioSource> zombieFollowPlayer;
    std::vector<std::string> followSounds;
    std::string randomSound2;
    float distanceOfDetectPlayer = 8;
    engine::Template zombieInstantiateEffect;
    engine::Template zombieDeathEffect;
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
    // Gives `source` a clip of `clips` picked at random (kept in `picked`) and
    // plays it, unless it is playing already. An empty list stays silent.
    void PlayRandom(const engine::Ref<engine::AudioSource>& source, const std::vector<std::string>& clips,
                    std::string& picked);
    engine::Routine IdleCor();
    // The losing-sight routines, which seeing the character again stops.
    std::vector<engine::RoutineId> idleRoutines_;
};

}  // namespace enemies
