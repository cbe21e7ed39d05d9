// 2D physics on Box2D: bodies, colliders, layers, queries and contact events.
//
// Units: metres = world units, seconds, kilograms; angles in degrees at this
// interface. Gravity is 9.81 units/s² downwards, scaled per body. The world
// steps 0.02 s of game time per physics step (see Game.h); collision-enter
// and trigger-enter events are queued during the step and delivered after it,
// to every component of the objects involved.
//
// A collider belongs to the body on its own object or on the nearest
// ancestor; a collider with no body anywhere above it is static level
// geometry. Colliders switch between solid and trigger, and on and off, at
// run time.
#pragma once

#include "engine/Component.h"
#include "engine/Math.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class b2World;
class b2Body;
class b2Fixture;

namespace engine {

class Scene;
class Collider2D;
class RigidBody2D;

// Named layers. Fixed list, so level files and code agree on the numbers.
namespace Layers {
constexpr int Default = 0;
constexpr int Player = 8;
constexpr int Crate = 9;
int FromName(const std::string& name);      // -1 when unknown
std::string Name(int layer);                // "" when unnamed
std::vector<std::string> Names();           // all named layers
using Mask = uint32_t;
constexpr Mask All = 0xFFFFFFFFu;
Mask MaskOf(std::initializer_list<const char*> names);
// Which layers touch each other (all pairs by default).
void SetCollision(int a, int b, bool collide);
bool Collide(int a, int b);
void ResetCollisions();
}  // namespace Layers

enum class BodyType { Dynamic, Kinematic, Static };
const char* BodyTypeName(BodyType t);

struct Constraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezeRotation = false;
};

class RigidBody2D : public Component {
public:
    const char* TypeName() const override { return "Rigidbody2D"; }
    void Fields(FieldVisitor& v) override;

    // Settings (may be changed at any time).
    BodyType bodyType() const { return type_; }
    void SetBodyType(BodyType t);
    float mass() const { return mass_; }
    void SetMass(float kg);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float s);
    float drag() const { return drag_; }          // linear damping
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    Constraints constraints() const { return constraints_; }
    void SetConstraints(Constraints c);

    // State.
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;                // degrees per second
    void SetAngularVelocity(float degPerSec);
    Vec2 position() const;                        // of the body, world units
    void AddForce(Vec2 force);                    // newtons, applied over the next step
    void AddImpulse(Vec2 impulse);                // changes velocity at once
    void AddTorque(float torque);
    // Moves the body at once (teleport); the object follows.
    void MovePosition(Vec2 p);

    // Where to draw the body: between the last two physics steps.
    Vec2 InterpolatedPosition(float alpha) const;
    float InterpolatedAngle(float alpha) const;   // degrees

    // Used by the physics world.
    b2Body* body() const { return body_; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    void CreateBody();
    void ApplySettings();
    BodyType type_ = BodyType::Dynamic;
    float mass_ = 1, gravityScale_ = 1, drag_ = 0, angularDrag_ = 0.05f;
    Constraints constraints_{};
    b2Body* body_ = nullptr;
    Vec2 previousPosition_{}, currentPosition_{};
    float previousAngle_ = 0, currentAngle_ = 0;
    Vec2 pendingVelocity_{};
    bool hasPendingVelocity_ = false;
};

class Collider2D : public Component {
public:
    void Fields(FieldVisitor& v) override;
    // Turns the collider on or off in the simulation (use this, not `enabled`).
    void SetEnabled(bool on);
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o);
    float friction = 0.0f;   // characters slide along walls instead of sticking
    float bounciness = 0.0f;
    // The body this collider belongs to (null for static geometry).
    RigidBody2D* attachedRigidbody() const;
    // Whether the collider overlaps a world point.
    bool OverlapPoint(Vec2 p) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Rebuild();  // re-creates the fixture after a change of shape or body

protected:
    virtual void AddShape(b2Body& body) = 0;
    void RemoveShape();
    friend class PhysicsWorld;
    friend class RigidBody2D;
    bool isTrigger_ = false;
    Vec2 offset_{};
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;  // the static body of a collider without a rigid body
};

class BoxCollider2D : public Collider2D {
public:
    const char* TypeName() const override { return "BoxCollider2D"; }
    void Fields(FieldVisitor& v) override;
    Vec2 size() const { return size_; }
    void SetSize(Vec2 s);

protected:
    void AddShape(b2Body& body) override;
    Vec2 size_{1, 1};
};

class CircleCollider2D : public Collider2D {
public:
    const char* TypeName() const override { return "CircleCollider2D"; }
    void Fields(FieldVisitor& v) override;
    float radius() const { return radius_; }
    void SetRadius(float r);

protected:
    void AddShape(b2Body& body) override;
    float radius_ = 0.5f;
};

struct ContactPoint2D {
    Vec2 point;
    Vec2 normal;  // from the other collider towards this one
};

// Given to OnCollisionEnter2D of the components of each object involved.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other object's collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    Object* gameObject = nullptr;         // the other object
    RigidBody2D* rigidbody = nullptr;     // the other body (may be null)
    Vec2 relativeVelocity;
    std::vector<ContactPoint2D> contacts;
};

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    explicit operator bool() const { return collider != nullptr; }
};

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();

    Vec2 gravity{0, -9.81f};

    // Queries against a layer mask; triggers are included unless asked not to.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, Layers::Mask mask = Layers::All,
                         bool includeTriggers = true);
    std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, Layers::Mask mask = Layers::All,
                                              bool includeTriggers = true);
    Collider2D* OverlapCircle(Vec2 center, float radius, Layers::Mask mask = Layers::All,
                              bool includeTriggers = true);

    // Driven by the game loop, in this order, once per physics step.
    void BeforeStep();       // objects moved by code carry their bodies along
    void Step(float seconds);
    void AfterStep();        // bodies carry their objects
    void DispatchContacts(); // enter events of the step, to live components only

    b2World& world();
    Scene& scene() { return scene_; }

private:
    struct Impl;
    Scene& scene_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
