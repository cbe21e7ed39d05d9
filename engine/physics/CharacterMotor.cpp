/*
 * Moves a rigid body as a platform character. FixedUpdate probes for ground and wall and stores
 * the results; Move reads them to choose the velocity and to decide whether a jump is allowed, so
 * it should run after the checks of the same step. The smoothing state and the ground velocity
 * added last time carry over from one Move to the next.
 */
#include "engine/physics/CharacterMotor.h"

#include "engine/render.h"
#include "engine/core.h"
#include "engine/base.h"

#include <algorithm>
#include <cmath>

namespace engine {

// The polynomial stands in for e^x, so no exponential is computed. With smoothTime 0.05 and dt
// 0.02, omega is 40, x is 0.8 and decay about 0.449; from rest at 0 towards 10, one call returns
// about 1.92.
Vec2 SmoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the setting is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    Vec2 change = current - target;
    Vec2 temp = (velocity + change * omega) * dt;
    velocity = (velocity - temp * omega) * decay;
    return target + (change + temp) * decay;
}

void CharacterMotor2D::Fields(FieldVisitor& v) {
    v.Field("jumpForce", jumpForce);
    v.Field("crouchSpeed", crouchSpeed);
    v.Field("movementSmoothing", movementSmoothing);
    v.Field("airControl", airControl);
    v.Field("groundLayers", groundLayers);
    v.Field("wallLayers", wallLayers);
    v.Field("groundCheck", groundCheck);
    v.Field("wallCheck", wallCheck);
    v.Field("ceilingCheck", ceilingCheck);
    v.Field("wallCheckDistance", wallCheckDistance);
    v.Field("facingRight", facingRight);
    v.Field("grounded", grounded);
    v.Field("touchingWall", touchingWall);
    v.Field("groundVelocity", groundVelocity);
}

// Looked up once, here; without a body Move returns at once, while the checks still run.
void CharacterMotor2D::Awake() { body_.Reset(object().GetComponent<RigidBody2D>()); }

static Layers::Mask MaskOfNames(const std::vector<std::string>& names) {
    Layers::Mask m = 0;
    for (auto& n : names)
        if (int l = Layers::FromName(n); l >= 0) m |= 1u << l;
    return m;
}

Layers::Mask CharacterMotor2D::GroundMask() const { return MaskOfNames(groundLayers); }
Layers::Mask CharacterMotor2D::WallMask() const { return MaskOfNames(wallLayers); }

Vec2 CharacterMotor2D::WorldPoint(Vec2 local) const { return object().TransformPoint({local.x, local.y, 0}).xy(); }

void CharacterMotor2D::FixedUpdate() {
    bool wasGrounded = grounded;
    grounded = false;
    groundVelocity = {};
    scene().physics().OverlapCircleAll(WorldPoint(groundCheck), kCheckRadius, overlaps_, GroundMask());
    for (Collider2D* c : overlaps_) {
        // The character's own colliders may be on a ground layer too, and must not count as
        // something to stand on.
        if (&c->object() == &object() || c->object().IsDescendantOf(&object())) continue;
        grounded = true;
        RigidBody2D* under = c->attachedRigidbody();
        // Only kinematic bodies carry the character; on a dynamic one groundVelocity stays zero.
        if (under && under->bodyType() == BodyType::Kinematic) groundVelocity = under->velocity();
        if (!wasGrounded && onLand) onLand();
        break;
    }
    touchingWall = false;
    if (wallCheckDistance > 0) {
        RaycastHit2D hit =
            scene().physics().Raycast(WorldPoint(wallCheck), object().right(), wallCheckDistance, WallMask(), false);
        touchingWall = hit && &hit.collider->object() != &object();
    }
    ShowStateOnAnimator();
}

void CharacterMotor2D::ShowStateOnAnimator() {
    Animator* a = object().GetComponent<Animator>();
    if (!a) return;
    // Each parameter is asked for first, so a state machine may have just some of them.
    if (a->HasParameter("Grounded")) a->SetBool("Grounded", grounded);
    if (a->HasParameter("IsCrouching")) a->SetBool("IsCrouching", crouching);
    if (a->HasParameter("VerticalSpeed") && body_) a->SetFloat("VerticalSpeed", body_->velocity().y);
}

void CharacterMotor2D::Move(float move, bool crouch, bool jump) {
    RigidBody2D* body = body_.get();
    if (!body) return;
    if (!crouch && scene().physics().OverlapCircle(WorldPoint(ceilingCheck), kCheckRadius, GroundMask(), false))
        crouch = true;  // no standing up under a ceiling
    // In the air without airControl, velocity, facing and crouch state all stay as they are; only
    // the jump below can still act.
    if (grounded || airControl) {
        if (crouch) {
            // The callback runs before the flag changes, and only when the state switches, not on
            // every Move.
            if (!crouching && onCrouch) onCrouch(true);
            crouching = true;
            move *= crouchSpeed;
            if (auto* c = crouchDisableCollider.get()) c->SetEnabled(false);
        } else {
            if (auto* c = crouchDisableCollider.get()) c->SetEnabled(true);
            if (crouching && onCrouch) onCrouch(false);
            crouching = false;
        }
        // Smoothed in the frame of what it stands on; on a sinking platform it
        // sinks along instead of dropping onto it step after step.
        Vec2 carry = grounded ? groundVelocity : Vec2{};
        Vec2 velocity = body->velocity();
        // Takes out what the last Move added, or the platform's speed would pile up step after
        // step. On a platform moving at 2, a body at 5 has 3 of its own; smoothing works on the 3
        // and the current carry is added afterwards.
        Vec2 relative{velocity.x - carried_.x, velocity.y};  // what it moved by itself
        // The y target equals the current y, so falling and jumping pass through the smoothing
        // unchanged.
        Vec2 target{move * 10.0f, velocity.y};
        Vec2 v = SmoothDamp(relative, target, smoothingVelocity_, movementSmoothing, Time::fixedDeltaTime());
        v.x += carry.x;
        carried_ = carry;
        // On a platform sinking at -2, a y of -0.2 becomes -2, while a faster fall of -3 is kept.
        // A jump is left out so that it isn't pulled down.
        if (carry.y < 0 && !jump) v.y = std::min(v.y, carry.y);
        body->SetVelocity(v);
        if ((move > 0 && !facingRight) || (move < 0 && facingRight)) Flip();
    }
    if ((grounded || touchingWall) && jump) {
        // Cleared at once, so a second Move before the next check cannot jump from the ground
        // again. With the default 400 N and a mass of 1, the step of 0.02 s adds 8 units/s
        // upwards.
        grounded = false;
        body->AddForce({0, jumpForce});
    }
}

// Turns the object about y instead of mirroring its scale; the check points and the wall ray go
// through the object's transform and so turn with it.
void CharacterMotor2D::Flip() {
    facingRight = !facingRight;
    Vec3 r = object().localRotation();
    object().SetLocalRotation({r.x, r.y + 180, r.z});
}

}  // namespace engine
