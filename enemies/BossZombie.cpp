/*
 * Runs the zombie boss from its rising to its end. Each physics step applies the body type and
 * facing, turns towards the character, moves or strikes if the previous step's sight check allowed
 * it, and then looks again. Losing sight starts IdleCor, which after a wait drops the key and
 * switches the zombie off; seeing the character again stops those waits. Bullets arrive through
 * TakeDamageCor, which lowers the health and hands over to Die. Start has to come first, because
 * the steps depend on the references it looks up.
 */
#include "enemies/BossZombie.h"

#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/base.h"
#include "hazards/TakenOut.h"
#include "level/GameLayers.h"
#include "level/SoundManager.h"
#include "player/PlayerMovement.h"

namespace enemies {

using engine::Ref;
using engine::Vec2;
using engine::Vec3;

// Static, so it outlives the zombie that dropped the key: the TakeBack hook reads it to destroy
// the key on a respawn. It holds one key, and a later drop replaces the reference.
engine::Ref<engine::Object> BossZombie::keyGeneratedZombie;

namespace {

constexpr float kChaseSpeed = 4;
constexpr float kVanishSeconds = 3;  // out of sight this long, the zombie is gone
constexpr float kHitShakeSeconds = 0.1f;

float Distance(Vec2 a, Vec2 b) { return (b - a).Length(); }

}  // namespace

void BossZombie::ListStatics(engine::FieldVisitor& v) { v.Field("keyGeneratedZombie", keyGeneratedZombie); }

void BossZombie::Fields(engine::FieldVisitor& v) {
    v.Shown("zombieInstantiate", zombieInstantiate.get());
    v.Shown("zombieAttackPlayer", zombieAttackPlayer.get());
    v.Shown("zombieIdle", zombieIdle.get());
    v.Field("idleSounds", idleSounds);
    v.State("randomSound", randomSound);
    v.Shown("zombieFollowPlayer", zombieFollowPlayer.get());
    v.Field("followSounds", followSounds);
    v.State("randomSound2", randomSound2);
    v.Shown("soundManager", soundManager.get());
    v.Field("distanceOfDetectGround", distanceOfDetectGround);
    v.Field("distanceOfDetectPlayer", distanceOfDetectPlayer);
    v.State("attackSpeed", attackSpeed);
    v.Field("attackDistance", attackDistance);
    v.Field("health", health);
    v.Field("zombieInstantiateEffect", zombieInstantiateEffect);
    v.Field("zombieDeathEffect", zombieDeathEffect);
    v.Field("keyPrefab", keyPrefab);
    v.Shown("rb", rb.get());
    v.State("playerPosition", playerPosition);
    v.Field("groundDetection", groundDetection);
    v.Shown("animator", animator.get());
    v.Shown("animatorCamera", animatorCamera.get());
    v.State("dynamicRigidbody", dynamicRigidbody);
    v.State("facingRight", facingRight);
    v.Field("giveKey", giveKey);
    v.State("isAttacking", isAttacking);
    v.State("groundSeen", groundSeen);
    v.State("playerSeen", playerSeen);
}

void BossZombie::Start() {
    FindCollaborators();
    hazards::ShowEffect(scene(), zombieInstantiateEffect, object().position(), {}, hazards::kExplosionSeconds);
    if (auto* s = zombieInstantiate.get()) s->Play();
}

// The facing is applied at the top and chosen below, so a turn shows one physics step later. With
// equal x the old facing stays.
void BossZombie::FixedUpdate() {
    HoldBodyAndFacing();
    if (!playerPosition) return;
    float playerX = playerPosition->position().x, ownX = object().position().x;
    if (playerX < ownX) facingRight = false;
    else if (playerX > ownX) facingRight = true;
    auto* player = playerPosition->GetComponent<player::PlayerMovement>();
    if (player && !player->canControl) {
        // The character died (or finished the level): gone at once, and
        // without its key, which the respawn would take back anyway.
        Vanish();
        return;
    }
    // isAttacking starts true, so a newly raised zombie chases on its first step, before it has
    // looked even once.
    if (isAttacking) Chase();
    SightCheck();
}

// The reach is measured in both axes but the step is only horizontal: with the character 2 units
// straight above, the zombie keeps its running pose at that x and does not strike. A strike leaves
// attackSpeed at 0 and the speed is restored after the step, so the first step of a new chase
// stays in place.
void BossZombie::Chase() {
    Vec3 player = playerPosition->position();
    Vec3 own = object().position();
    if (Distance(own.xy(), player.xy()) > attackDistance) {
        StepTowardsCharacter();
        SetPose(true, false);
        attackSpeed = kChaseSpeed;
        if (auto* s = zombieIdle.get()) s->Stop();
        if (auto* s = zombieAttackPlayer.get()) s->Stop();
        PlayRandom(zombieFollowPlayer, followSounds, randomSound2);
    }
    // Measured again after the move: a step that brings it within reach
    // strikes at once.
    if (Distance(object().position().xy(), player.xy()) < attackDistance) {
        SetPose(false, true);
        attackSpeed = 0;
        if (auto* s = zombieIdle.get()) s->Stop();
        if (auto* s = zombieFollowPlayer.get()) s->Stop();
        if (auto* s = zombieAttackPlayer.get(); s && !s->isPlaying()) s->Play();
    }
}

// Both rays run level, so a character standing well above goes unseen unless PlayerIsFalling is
// set. Without ground under the probe, neither counts.
void BossZombie::SightCheck() {
    auto& physics = scene().physics();
    groundSeen = GroundBelow();
    Vec2 at = object().position().xy();
    auto playerLayer = engine::Layers::Bit(level::layers::Player);
    playerSeen = physics.Raycast(at, {1, 0}, distanceOfDetectPlayer, playerLayer) ||
                 physics.Raycast(at, {-1, 0}, distanceOfDetectPlayer, playerLayer);
    auto* player = playerPosition->GetComponent<player::PlayerMovement>();
    bool falling = player && player->PlayerIsFalling;
    if (groundSeen && (playerSeen || falling)) {
        isAttacking = true;
        // Seen again: the vanishing is called off. Only the losing-sight
        // routines stop; a hit's camera shake and a contact freeze run their
        // course, or the camera would shake and the body stay rigid for ever.
        for (engine::RoutineId id : idleRoutines_) StopRoutine(id);
        idleRoutines_.clear();
    } else if (object().activeInHierarchy()) {
        // Each step without sight starts another wait, and the ids are kept so that one sighting
        // can stop them together. The first wait to finish switches the zombie off, about 3 s
        // after sight was lost.
        if (engine::RoutineId id = StartRoutine(IdleCor())) idleRoutines_.push_back(id);
    }
}

engine::Routine BossZombie::IdleCor() {
    SetPose(false, false);
    isAttacking = false;
    if (auto* s = zombieFollowPlayer.get()) s->Stop();
    if (auto* s = zombieAttackPlayer.get()) s->Stop();
    PlayRandom(zombieIdle, idleSounds, randomSound);
    co_await engine::WaitForSeconds(kVanishSeconds);
    hazards::ShowEffect(scene(), zombieDeathEffect, object().position(), {}, hazards::kExplosionSeconds);
    DropKey();
    object().SetActive(false);  // ends this routine and every other one of the zombie
}

void BossZombie::Vanish() {
    object().SetActive(false);
    hazards::ShowEffect(scene(), zombieDeathEffect, object().position(), {}, hazards::kExplosionSeconds);
}

void BossZombie::DropKey() {
    if (giveKey && keyPrefab.valid())
        keyGeneratedZombie.Reset(scene().Instantiate(keyPrefab, object().position(), object().rotation()));
}

engine::Routine BossZombie::TakeDamageCor(int damage) {
    // An earlier zombie's death may have left BigShake on, so a hit clears it before asking for
    // the small shake.
    CameraBool("BigShake", false);
    CameraBool("SmallShake", true);
    health -= damage;
    // A hit can take the health below zero, so the test is not for equality: from 200, hits of 60
    // leave 140, 80, 20 and -40, and the fourth kills.
    if (health <= 0) {
        Die();
        co_return;  // switched off: the routine ends with the object
    }
    co_await engine::WaitForSeconds(kHitShakeSeconds);
    CameraBool("SmallShake", false);
}

void BossZombie::Die() {
    if (!object().activeSelf()) return;  // already gone: no second key
    if (auto* sm = soundManager.get())
        if (auto* s = sm->zombieDeath.get(); s && !s->isPlaying()) s->Play();
    // After a death TakeDamageCor returns before its own clearing line, so the small shake has to
    // be ended here.
    CameraBool("SmallShake", false);
    CameraBool("BigShake", true);
    hazards::ShowEffect(scene(), zombieDeathEffect, object().position(), {}, hazards::kExplosionSeconds);
    DropKey();
    object().SetActive(false);
}

void BossZombie::SetPose(bool run, bool attack) {
    if (auto* a = animator.get()) {
        a->SetBool("Run", run);
        a->SetBool("Attack", attack);
    }
}

void BossZombie::PlayRandom(const Ref<engine::AudioSource>& source, const std::vector<std::string>& clips,
                            std::string& picked) {
    auto* s = source.get();
    // The chase calls this step after step, so the isPlaying test keeps a clip from being
    // restarted. An empty list must leave before the index is drawn, as no index would be valid.
    if (!s || s->isPlaying() || clips.empty()) return;
    picked = clips[engine::Random::Range(0, int32_t(clips.size()))];
    s->clip = picked;
    s->Play();
}

}  // namespace enemies
