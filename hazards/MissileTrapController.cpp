/*
 * Watches up to four straight lines for the player and, once one of them hits, flies the trap
 * itself in that direction. doDetection and the four PlayerIs flags form the state: watching with
 * no flag set, or flying with exactly one. Each physics step in flight starts a routine that moves
 * the trap one step and then waits to end the flight. DestroyMissile() ends both a hit and a
 * timeout, and puts the trap back to its starting position and state, switched off.
 */
#include "hazards/MissileTrapController.h"

#include "engine/audio.h"
#include "engine/core.h"
#include "engine/base.h"
#include "hazards/TakenOut.h"
#include "level/GameLayers.h"
#include "level/SoundManager.h"

#include <algorithm>

namespace hazards {

using engine::Vec2;
using engine::Vec3;

void MissileTrapController::Fields(engine::FieldVisitor& v) {
    v.Field("explosionPrefab", explosionPrefab);
    v.Field("distanceOfDetection", distanceOfDetection);
    v.Field("speed", speed);
    v.State("PlayerIsUp", PlayerIsUp);
    v.State("PlayerIsRight", PlayerIsRight);
    v.State("PlayerIsLeft", PlayerIsLeft);
    v.State("PlayerIsDown", PlayerIsDown);
    v.Field("DetectionUp", DetectionUp);
    v.Field("DetectionRight", DetectionRight);
    v.Field("DetectionLeft", DetectionLeft);
    v.Field("DetectionDown", DetectionDown);
    v.State("doDetection", doDetection);
    v.Shown("soundManager", soundManager.get());
    v.Field("missileParticlePrefab", missileParticlePrefab);
    v.State("originalPosition", originalPosition);
    // The lines' last results: what each saw, if anything.
    auto seen = [](const engine::RaycastHit2D& h) { return h ? h.collider->object().name() : std::string(); };
    std::string info[4] = {seen(PlayerInfo1), seen(PlayerInfo2), seen(PlayerInfo3), seen(PlayerInfo4)};
    v.State("PlayerInfo1", info[0]);
    v.State("PlayerInfo2", info[1]);
    v.State("PlayerInfo3", info[2]);
    v.State("PlayerInfo4", info[3]);
}

void MissileTrapController::Start() {
    soundManager = scene().FindComponentOn<level::SoundManager>("SoundManager");
    // Kept because the flight moves the object itself; DestroyMissile() returns it here.
    originalPosition = object().position();
}

engine::AtDistance MissileTrapController::atDistance() const {
    // A trap in flight must go on running however far away it gets, so it may rest only while it
    // watches.
    const bool watching = doDetection && !PlayerIsUp && !PlayerIsRight && !PlayerIsLeft && !PlayerIsDown;
    return watching && distanceOfDetection < scene().restMargin() ? engine::AtDistance::Rest : engine::AtDistance::Run;
}

void MissileTrapController::FixedUpdate() {
    if (doDetection) {
        struct Line {
            bool watched;
            Vec2 direction;
            engine::RaycastHit2D* result;
            bool* seenHere;
        };
        Line lines[] = {{DetectionUp, {0, 1}, &PlayerInfo1, &PlayerIsUp},
                        {DetectionRight, {1, 0}, &PlayerInfo2, &PlayerIsRight},
                        {DetectionLeft, {-1, 0}, &PlayerInfo3, &PlayerIsLeft},
                        {DetectionDown, {0, -1}, &PlayerInfo4, &PlayerIsDown}};
        Vec2 from = object().position().xy();
        // All watched lines are cast before any result is judged. A line that is switched off is
        // not cast and keeps its empty result.
        for (Line& l : lines)
            if (l.watched)
                *l.result = scene().physics().Raycast(from, l.direction, distanceOfDetection,
                                                      engine::Layers::Bit(level::layers::Player));
        for (Line& l : lines)
            if (*l.result) {
                doDetection = false;
                *l.seenHere = true;
                // Stops at the first hit, so only one direction is ever chosen; if two lines hit
                // in the same step, the order up, right, left, down decides. The flag is tested
                // just below, so the flight begins in this same step.
                break;
            }
    }
    // While flying, every step starts one more leg of the flight; only the
    // first one lives to end it, 5 s after launch.
    if (PlayerIsUp) StartRoutine(MoveMissileCor("Up"));
    else if (PlayerIsRight) StartRoutine(MoveMissileCor("Right"));
    else if (PlayerIsLeft) StartRoutine(MoveMissileCor("Left"));
    else if (PlayerIsDown) StartRoutine(MoveMissileCor("Down"));
}

// The direction is taken by value, so the routine owns its text: the callers pass a literal, and
// the temporary string made from it does not outlive the call.
engine::Routine MissileTrapController::MoveMissileCor(std::string direction) {
    Vec3 at = object().position();
    Vec2 step = direction == "Up"      ? Vec2{0, 1}
                : direction == "Right" ? Vec2{1, 0}
                : direction == "Left"  ? Vec2{-1, 0}
                                       : Vec2{0, -1};
    // Distance for one physics step, at most 1 unit: a speed of 10 with steps of 0.02 s gives 0.2.
    float travel = std::min(1.0f, speed * engine::Time::fixedDeltaTime());
    object().SetPosition({at.x + step.x * travel, at.y + step.y * travel, 0});
    ShowEffect(scene(), missileParticlePrefab, object().position(), object().rotation(), kSmokePuffSeconds);
    co_await engine::WaitForSeconds(kFlightSeconds);
    // Reached when the flight time runs out without a hit, hence no explosion sound.
    DestroyMissile(false);
}

void MissileTrapController::DestroyMissile(bool playSound) {
    ListAsTakenOut(object());
    if (playSound && soundManager && soundManager->missileExplosionSound) soundManager->missileExplosionSound->Play();
    // Reset before the object is switched off, so that it watches again as soon as something
    // reactivates it.
    doDetection = true;
    PlayerIsUp = PlayerIsRight = PlayerIsLeft = PlayerIsDown = false;
    object().SetActive(false);  // ends every leg still waiting
    // The explosion has to come before the move back, or it would show at the launch position and
    // not where the missile ended.
    ShowEffect(scene(), explosionPrefab, object().position(), object().rotation(), kExplosionSeconds);
    object().SetPosition(originalPosition);
}

void MissileTrapController::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (!collision.collider) return;
    const engine::Object& other = collision.collider->object();
    // Touching anything else, such as the ground, does not end the flight.
    if (other.CompareTag("Player") || other.CompareTag("Bullet")) DestroyMissile(true);
}

}  // namespace hazards
