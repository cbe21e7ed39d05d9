// A platform character's motor: ground, wall and ceiling checks, smoothed
// horizontal movement, crouching, jumping and turning round.
//
// Put it on an object with a RigidBody2D. Check points are in the object's
// local space (they turn with it). Standing on a kinematic body it moves
// with that body. Every physics step it first runs its
// checks (FixedUpdate), so a behaviour added after it reads fresh flags.
// Units: world units, seconds; jump force in newtons over one physics step.
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "engine/physics/Physics.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class CharacterMotor2D : public Component {
public:
    const char* TypeName() const override { return "CharacterMotor2D"; }
    void Fields(FieldVisitor& v) override;
    void Awake() override;
    void FixedUpdate() override;

    // move: horizontal units for this step (the target speed is move × 10 per
    // second); crouch: held; jump: asked for this step.
    void Move(float move, bool crouch, bool jump);
    void Flip();

    // Settings.
    float jumpForce = 400;
    float crouchSpeed = 0.36f;        // move factor while crouching
    float movementSmoothing = 0.05f;  // seconds to reach the target speed
    bool airControl = false;
    std::vector<std::string> groundLayers{"Default"};
    std::vector<std::string> wallLayers{"Default"};
    Vec2 groundCheck{0, -0.6f};
    Vec2 wallCheck{0.3f, 0};
    Vec2 ceilingCheck{0, 0.6f};
    float wallCheckDistance = 0;
    bool facingRight = true;
    Ref<Collider2D> crouchDisableCollider;  // optional

    static constexpr float kCheckRadius = 0.2f;

    // State.
    bool grounded = false;
    bool touchingWall = false;
    bool crouching = false;  // was crouching in the last Move
    // The velocity of the moving body it stands on (a platform gliding along
    // its path), zero on still ground. The character moves relative to it,
    // so it rides along.
    Vec2 groundVelocity{};

    // Notifications (nothing in the game listens; tools and tests may).
    std::function<void()> onLand;
    std::function<void(bool)> onCrouch;

private:
    // An animation state machine on the same object may show the body's
    // state: the parameters "Grounded", "IsCrouching" and "VerticalSpeed",
    // where it has them, follow the motor every physics step.
    void ShowStateOnAnimator();
    Layers::Mask GroundMask() const;
    Layers::Mask WallMask() const;
    Vec2 WorldPoint(Vec2 local) const;
    Ref<RigidBody2D> body_;
    Vec2 smoothingVelocity_{};
    Vec2 carried_{};                     // the ground's velocity added in the last Move
    std::vector<Collider2D*> overlaps_;  // kept, so the ground check allocates nothing
};

// Moves `current` towards `target` like a critically damped spring that takes
// about `smoothTime` seconds; `velocity` is the spring's state, kept by the caller.
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float deltaTime);

}  // namespace engine
