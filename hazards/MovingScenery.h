// Level pieces with small behaviours of their own: a bouncer that throws the
// character up and for a while lets it fall longer without dying, graves
// that raise one zombie when the character comes level with them, a shuttle
// platform running between its start and a target point, platforms swinging
// sideways or up and down on a sine curve, and a spinner.
//
// The platforms move their objects every physics step; on a kinematic body
// the engine turns those small moves into velocity, so a character standing
// on one rides along.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

namespace level {
class SoundManager;
}
namespace player {
class PlayerMovement;
}

namespace hazards {

class BouncyController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "BouncyController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void OnCollisionEnter2D(const engine::Collision2D& collision) override;

    float jumpForce = 600;
    engine::Ref<player::PlayerMovement> playerMovement;
    engine::Ref<level::SoundManager> soundManager;

    static constexpr float kBouncedFallTime = 5;  // seconds of falling allowed after a bounce
    static constexpr float kNormalFallTime = 1.5f;
    static constexpr double kBounceSeconds = 4;

private:
    engine::Routine Bouncy(engine::Ref<engine::Object> bounced);
};

class GravesController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "GravesController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;

    engine::Template zombiePrefab;
    bool hasSpawned = false;
    float distanceOfDetection = 8;
    engine::Ref<engine::Object> playerPosition;
};

class MovingController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "MovingController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;

    float walkSpeed = 2;
    engine::Ref<engine::Object> target;
    engine::Vec2 original{};
    bool goToTarget = false;
};

// Swings about its start along one axis: x (Right) or y (Up).
class SwingingGround : public engine::Behaviour {
public:
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void FixedUpdate() override;

    engine::Vec2 startPosition{};
    engine::Vec2 newPosition{};
    int32_t speed = 1;        // radians per second
    int32_t maxDistance = 2;  // units

protected:
    virtual bool sideways() const = 0;
};

class MovingGroundRight : public SwingingGround {
public:
    const char* TypeName() const override { return "MovingGroundRight"; }

protected:
    bool sideways() const override { return true; }
};

class MovingGroundUp : public SwingingGround {
public:
    const char* TypeName() const override { return "MovingGroundUp"; }

protected:
    bool sideways() const override { return false; }
};

class RotateController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "RotateController"; }
    void Fields(engine::FieldVisitor& v) override;
    // Far away it does not turn; waking, it turns by what it missed.
    engine::AtDistance atDistance() const override { return engine::AtDistance::Rest; }
    void OnRestEnd(double restedSeconds) override;
    void Update() override;

    float speed = 100;  // degrees per second
};

}  // namespace hazards
