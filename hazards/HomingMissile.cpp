/*
 * Steers a missile from the physics step: FixedUpdate() waits until the player overlaps its
 * circle, then turns, flies, sounds a warning and checks for the blast on every step. The contact
 * callbacks only set the bullet flag, and the next FixedUpdate() acts on it. The two warning
 * sounds belong to the level's sound manager and not to the missile, so missiles share them and
 * each must stop them when it goes.
 */
#include "hazards/HomingMissile.h"

#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "hazards/TakenOut.h"
#include "level/CameraShake.h"
#include "level/GameLayers.h"
#include "level/GameManager.h"
#include "level/SoundManager.h"

#include <cmath>

namespace hazards {

using engine::Vec2;

bool& HomingMissile::doShake = level::shakeRequested;

void HomingMissile::ListStatics(engine::FieldVisitor& v) { v.Field("doShake", doShake); }

void HomingMissile::Fields(engine::FieldVisitor& v) {
    v.Shown("soundManager", soundManager.get());
    v.State("target", target);
    v.Field("speed", speed);
    v.Field("rotateSpeed", rotateSpeed);
    v.Field("circleRadius", circleRadius);
    v.Shown("rb", rb.get());
    v.Field("explosionPrefab", explosionPrefab);
    v.Field("missileParticlePrefab", missileParticlePrefab);
    v.Shown("gameManager", gameManager.get());
    v.State("bullet", bullet);
    v.State("Go", Go);
    v.State("distanceToTarget", distance_);
}

void HomingMissile::Start() {
    // In this order; the first missing one ends the look-ups.
    engine::Object* player = scene().FindWithTag("Player");
    // Without a player neither target nor rb is set, so the missile can be shot but not steer.
    // Without a game manager it still chases, but silently.
    if (!player) return;
    target.Reset(player);
    rb.Reset(object().GetComponent<engine::RigidBody2D>());
    gameManager = scene().FindComponentOn<level::GameManager>("GameManager");
    if (!gameManager) return;
    soundManager = scene().FindComponentOn<level::SoundManager>("SoundManager");
}

engine::AtDistance HomingMissile::atDistance() const {
    // Resting is allowed only before the chase and while the circle is smaller than the scene's
    // margin: a radius of 5 needs a margin above 5.
    return !Go && circleRadius < scene().restMargin() ? engine::AtDistance::Rest : engine::AtDistance::Run;
}

void HomingMissile::FixedUpdate() {
    Vec2 at = object().position().xy();
    if (scene().physics().OverlapCircleAll(at, circleRadius, overlaps_, engine::Layers::Bit(level::layers::Player)) > 0)
        Go = true;
    else if (!Go) {
        if (bullet) DestroyMissile(true);
        return;
    }
    ShowEffect(scene(), missileParticlePrefab, object().position(), object().rotation(), kSmokePuffSeconds);
    engine::RigidBody2D* body = rb.get();
    engine::Object* chased = target.get();
    if (body && chased) {
        Vec2 dir = (chased->position().xy() - body->position()).Normalized();
        float a = object().rotation().z * engine::kDegToRad;
        // Angles run anticlockwise from up: 0 degrees gives (0, 1) and 90 gives (-1, 0).
        Vec2 up{-std::sin(a), std::cos(a)};
        // The cross product of two unit vectors, so the sine of the angle between them. Flying up
        // with the target to the right, dir is (1, 0), turn is 1 and the body turns clockwise at
        // the full rotateSpeed; with the target 30 degrees off the nose it turns at half that, and
        // the rate fades to 0 as the nose lines up.
        float turn = dir.x * up.y - dir.y * up.x;
        body->SetAngularVelocity(-turn * rotateSpeed);
        body->SetVelocity(up * speed);
    }
    if (chased) {
        distance_ = Vec2::Distance(at, chased->position().xy());
        Warn(distance_);
        // Warn() may just have blown the missile up, and the bullet check must not follow that.
        if (object().destroyed()) return;
    }
    if (bullet) DestroyMissile(true);
}

void HomingMissile::Warn(float d) {
    level::SoundManager* sm = soundManager.get();
    engine::AudioSource* far = sm ? sm->missileFarSound.get() : nullptr;
    engine::AudioSource* near = sm ? sm->missileNearSound.get() : nullptr;
    // At 5 units the far sound plays, at 2 the near one, at 0.5 the missile explodes. At 8.7 and
    // beyond, and exactly on a limit, nothing changes. The isPlaying() tests keep a sound from
    // restarting at every step.
    if (d > kNearDistance && d < kFarDistance) {
        if (far && !far->isPlaying()) far->Play();
        if (near) near->Stop();
    } else if (d > kBlastDistance && d < kNearDistance) {
        if (near && !near->isPlaying()) near->Play();
        if (far) far->Stop();
    } else if (d < kBlastDistance) {
        doShake = true;
        // A local copy of the reference, so that GameOver() can be reached after the missile has
        // been destroyed without reading its members.
        engine::Ref<level::GameManager> gm = gameManager;
        DestroyMissile(true);
        if (gm) gm->GameOver();
    }
}

void HomingMissile::DestroyMissile(bool playSound) {
    if (object().destroyed()) return;
    if (auto* sm = soundManager.get()) {
        if (sm->missileNearSound) sm->missileNearSound->Stop();
        if (sm->missileFarSound) sm->missileFarSound->Stop();
        if (playSound && sm->missileExplosionSound) sm->missileExplosionSound->Play();
    }
    ShowEffect(scene(), explosionPrefab, object().position(), object().rotation(), kExplosionSeconds);
    scene().Destroy(&object());
}

void HomingMissile::OnTriggerEnter2D(engine::Collider2D& other) {
    if (other.object().CompareTag("Bullet")) bullet = true;
}

void HomingMissile::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (collision.collider && collision.collider->object().CompareTag("Bullet")) bullet = true;
}

}  // namespace hazards
