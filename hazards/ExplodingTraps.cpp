/*
 * Runs a trap that keeps spawning timed fires from a routine, and two objects that blow up from
 * their collision callbacks. The bomb and the barrel look up the sound manager in Start() and do
 * without sound if it is not found. They differ in how they go: the bomb is listed as taken out
 * and deactivated, the barrel is destroyed.
 */
#include "hazards/ExplodingTraps.h"

#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "hazards/TakenOut.h"
#include "level/SoundManager.h"

namespace hazards {

namespace {

bool Tagged(const engine::Collision2D& c, const char* tag) {
    return c.collider && c.collider->object().CompareTag(tag);
}

void Explode(engine::Object& o, const engine::Ref<level::SoundManager>& sound, const engine::Template& effect) {
    if (sound && sound->missileExplosionSound) sound->missileExplosionSound->Play();
    ShowEffect(o.scene(), effect, o.position(), o.rotation(), kExplosionSeconds);
}

}  // namespace

// Fire trap.

void FireTrapController::Fields(engine::FieldVisitor& v) {
    v.Field("FirePrefab", FirePrefab);
    bool burning = static_cast<bool>(fire_);
    v.State("burning", burning);
}

void FireTrapController::Start() { StartRoutine(GenerateFire()); }

// The first fire is lit before the first wait, so fires start at 0, 8 and 16 s and go out at 5.8,
// 13.8 and 21.8 s, with 2.2 s free of fire between them. If no fire could be created, the loop
// simply tries again a cycle later.
engine::Routine FireTrapController::GenerateFire() {
    for (;;) {  // one fire every cycle, for as long as the trap lives
        // A sibling of the trap, not its child.
        if (engine::Object* fire = scene().Instantiate(FirePrefab, object().position(), {}, object().parent())) {
            fire->SetPosition(object().position());
            fire_.Reset(fire);
            scene().Destroy(fire, kBurnSeconds);
        }
        co_await engine::WaitForSeconds(kCycleSeconds);
    }
}

// Bomb.

void BombTrapController::Fields(engine::FieldVisitor& v) {
    v.Field("explosionPrefab", explosionPrefab);
    v.Shown("soundManager", soundManager.get());
}

void BombTrapController::Start() { soundManager = scene().FindComponentOn<level::SoundManager>("SoundManager"); }

void BombTrapController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!Tagged(collision, "Player") && !Tagged(collision, "Bullet")) return;
    ListAsTakenOut(object());
    if (soundManager && soundManager->missileExplosionSound) soundManager->missileExplosionSound->Play();
    // Deactivated and not destroyed, so that the same bomb can be switched on again.
    object().SetActive(false);
    ShowEffect(scene(), explosionPrefab, object().position(), object().rotation(), kExplosionSeconds);
}

// Barrel.

void BarrelController::Fields(engine::FieldVisitor& v) {
    v.Shown("soundManager", soundManager.get());
    v.Field("explosionPrefab", explosionPrefab);
}

void BarrelController::Start() { soundManager = scene().FindComponentOn<level::SoundManager>("SoundManager"); }

void BarrelController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!Tagged(collision, "Bullet")) return;
    Explode(object(), soundManager, explosionPrefab);
    // Destroyed last, because Explode() reads the barrel's scene, position and rotation.
    scene().Destroy(&object());  // gone until the level is loaded again
}

}  // namespace hazards
