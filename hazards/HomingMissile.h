// A homing missile under the level's "Traps" object. It rests until the
// character comes within its activation radius, then chases it for good,
// turning towards it at a fixed rate and flying nose first (its up axis) at
// a fixed speed; two warning sounds tell how near it is. Within 0.7 units it
// explodes and the attempt ends; a bullet destroys it. The four kinds (Red,
// Orange, Green, Blue) are templates of this class with their own values;
// the level controller records every missile at level start and a respawn
// rebuilds them all.
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "level/LevelMissile.h"

#include <vector>

namespace engine {
class Collider2D;
class RigidBody2D;
}  // namespace engine

namespace level {
class GameManager;
class SoundManager;
}  // namespace level

namespace hazards {

class HomingMissile : public level::LevelMissile {
public:
    const char* TypeName() const override { return "HomingMissile"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;
    // A missile waiting for the character rests where its circle cannot reach the screen.
    engine::AtDistance atDistance() const override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    void DestroyMissile(bool playSound) override;

    engine::Ref<level::SoundManager> soundManager;
    engine::Ref<engine::Object> target;
    float speed = 5;
    float rotateSpeed = 200;  // degrees per second per unit of turn
    float circleRadius = 3.18f;
    engine::Ref<engine::RigidBody2D> rb;
    engine::Template explosionPrefab;
    engine::Template missileParticlePrefab;
    engine::Ref<level::GameManager> gameManager;
    bool bullet = false;
    bool Go = false;

    // Camera shake after a missile reached the character: the camera's flag
    // (level::shakeRequested), under the name snapshots know it by.
    static bool& doShake;
    static void ListStatics(engine::FieldVisitor& v);

    static constexpr float kBlastDistance = 0.7f;
    static constexpr float kNearDistance = 3.7f;
    static constexpr float kFarDistance = 8.7f;

private:
    void Warn(float distance);
    std::vector<engine::Collider2D*> overlaps_;
    float distance_ = 0;  // to the target, last step (for snapshots)
};

}  // namespace hazards
