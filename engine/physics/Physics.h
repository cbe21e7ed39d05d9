// 2D physics on Box2D: bodies, colliders, layers, queries and contact events.
//
// Units: metres = world units, seconds, kilograms; angles in degrees at this
// interface. Gravity is 9.81 units/s² downwards, scaled per body. The world
// steps 0.02 s of game time per physics step (see Game.h); collision-enter
// and trigger-enter events are queued during the step and delivered after it,
// to every enabled component of the objects involved (the collider's and
// its body's). Both sides hear a contact when both are still there as its
// turn comes, even if the first side's handler removes its own object; a
// side destroyed, deactivated or switched off before its turn (by the other
// side, or by a handler of an earlier event) hears nothing.
//
// A collider belongs to the body on its own object or on the nearest
// ancestor; a collider with no body anywhere above it is static level
// geometry. Colliders switch between solid and trigger, and on and off, at
// run time. As in Box2D, contacts (and so events) need a dynamic body on at
// least one side: a kinematic body passing a static trigger hears nothing.
//
// Each step: objects moved by code since the last step carry their bodies
// (and static colliders) along, then the world steps, then each moving body
// carries its object (position, keeping z; the z angle, keeping x and y).
// A kinematic body whose object code moves a little (at most kGlideDistance
// and kGlideTurn degrees since the last step: a platform on its path) is not
// teleported: it glides there during the step by velocity, so it pushes what
// it meets, carries what stands on it and reports its contacts; its
// velocity() then reads that glide until a step in which code leaves it be.
// Longer moves teleport.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class b2World;
struct b2Vec2;
class b2Body;
class b2Fixture;
class b2Shape;

namespace engine {

class Scene;
class Collider2D;
class RigidBody2D;
class PhysicsWorld;

// Layers by number (0..31). An object's layer (Object::layer()) decides
// what its colliders touch and which queries see them. The engine names its
// own few; a game names the rest at start (SetName), so that level files and
// code agree on the numbers.
namespace Layers {
constexpr int Default = 0;
constexpr int TransparentFX = 1;
constexpr int IgnoreRaycast = 2;
constexpr int Water = 4;
constexpr int UI = 5;
constexpr int kCount = 32;
constexpr int kFirstGameLayer = 8;  // 0..7 are the engine's
// Names a layer of the game (kFirstGameLayer..31). Refused, with a log
// line, for an engine layer, a number out of range, an empty name, or a
// name another layer already has; naming a layer again with its own name
// does nothing. Returns whether the layer has the name now.
bool SetName(int layer, const std::string& name);
int FromName(const std::string& name);  // -1 when unknown
std::string Name(int layer);            // "" when unnamed
std::vector<std::string> Names();       // all named layers, by number
using Mask = uint32_t;
constexpr Mask All = 0xFFFFFFFFu;
constexpr Mask Bit(int layer) { return layer >= 0 && layer < kCount ? 1u << layer : 0u; }
// Unknown names are reported on the log and left out.
Mask MaskOf(std::initializer_list<const char*> names);
// Which layers touch each other (all pairs by default). Symmetric; a change
// reaches existing colliders at the next physics step.
void SetCollision(int a, int b, bool collide);
bool Collide(int a, int b);
void ResetCollisions();
// The layers that `layer` touches, and a counter bumped by every change.
Mask CollisionMask(int layer);
uint32_t CollisionsVersion();
}  // namespace Layers

enum class BodyType { Dynamic, Kinematic, Static };
const char* BodyTypeName(BodyType t);

struct Constraints {
    bool freezePositionX = false;
    bool freezePositionY = false;
    bool freezeRotation = false;
};

// A simulated body. Its b2Body is made when the component wakes, at the
// object's world position and in-plane turn (the z angle; negated for an
// object mirrored by a 180° turn about y), disabled while the object is
// inactive and destroyed with the component. Bodies never sleep, so that
// moving level pieces by code always wakes what rests on them.
//
// Fields: "bodyType" ("Dynamic", "Kinematic", "Static"), "mass",
// "gravityScale", "drag", "angularDrag", "velocity", "angularVelocity",
// "freezeRotation", "freezePositionX", "freezePositionY". Setting them
// through a FieldVisitor applies them like the setters.
class RigidBody2D : public Component {
public:
    ~RigidBody2D() override;
    const char* TypeName() const override { return "Rigidbody2D"; }
    void Fields(FieldVisitor& v) override;

    // Settings (may be changed at any time; before the body exists they are
    // kept and applied when it is made).
    BodyType bodyType() const { return type_; }
    void SetBodyType(BodyType t);
    // Exactly this mass whatever the colliders' sizes (> 0; others are refused).
    float mass() const { return mass_; }
    void SetMass(float kg);
    float gravityScale() const { return gravityScale_; }
    void SetGravityScale(float s);
    float drag() const { return drag_; }  // linear damping
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    // Frozen axes keep the position they had when the step began (so a body
    // frozen in x still falls); a frozen rotation keeps the angle.
    Constraints constraints() const { return constraints_; }
    void SetConstraints(Constraints c);

    // State.
    Vec2 velocity() const;
    void SetVelocity(Vec2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degPerSec);
    Vec2 position() const;  // of the body, world units
    // Newtons, applied over the next physics step: F on mass m changes the
    // velocity by F/m * 0.02 s. Dynamic bodies only.
    void AddForce(Vec2 force);
    void AddImpulse(Vec2 impulse);  // newton-seconds; changes velocity at once
    void AddTorque(float torque);   // newton-metres, over the next step
    // Moves the body at once (teleport); the object follows. Moving the
    // object by code (Object::SetPosition) does the same at the next step.
    void MovePosition(Vec2 p);

    // Where to draw the body: between the last two physics steps
    // (alpha = Game::interpolation()).
    Vec2 InterpolatedPosition(float alpha) const;
    float InterpolatedAngle(float alpha) const;  // degrees, in-plane turn

    // Used by the physics world.
    b2Body* body() const { return body_; }
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Far from the camera a dynamic body may fall asleep once it is still
    // (Box2D then passes it by); it wakes with its object, or when something
    // pushes it.
    void OnRestBegin() override;
    void OnRestEnd(double restedSeconds) override;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    void CreateBody();
    void DestroyBody();
    void ApplyMass();
    bool Idle() const;      // resting with nothing of its own to do: the step passes it by
    void SyncFromObject();  // before a step: follow an object moved by code
    void SyncToObject();    // after a step: carry the object along
    void RecordPose();
    void Forget();                   // the world went away; the body with it
    void ApplyGlide(float seconds);  // just before the world steps
    void EndGlide();
    BodyType type_ = BodyType::Dynamic;
    float mass_ = 1, gravityScale_ = 1, drag_ = 0, angularDrag_ = 0.05f;
    Constraints constraints_{};
    b2Body* body_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    std::vector<Collider2D*> colliders_;  // whose fixtures are on body_
    Vec2 previousPosition_{}, currentPosition_{};
    float previousAngle_ = 0, currentAngle_ = 0;  // radians
    Vec2 syncedPosition_{};
    float syncedAngle_ = 0;
    uint32_t syncedVersion_ = 0;
    Vec2 frozenPosition_{};
    Vec2 pendingVelocity_{};
    float pendingAngularVelocity_ = 0;  // radians per second
    // A kinematic body moved a little by code: where it glides in this step,
    // and the velocities it had before gliding began.
    bool glidePending_ = false, gliding_ = false;
    Vec2 glideTo_{}, restVelocity_{};
    float glideAngle_ = 0, restAngularVelocity_ = 0;
};

constexpr float kGlideDistance = 1.0f;  // world units in one step
constexpr float kGlideTurn = 45.0f;     // degrees in one step

// A shape in the world. Its size and offset are in the object's local
// units: the object's scale (absolute values) and mirroring apply. It is a
// fixture on the nearest RigidBody2D's body, or on a static body of its own.
// Fields: "enabled", "isTrigger", "offset" (and "size" / "radius").
class Collider2D : public Component {
public:
    ~Collider2D() override;
    void Fields(FieldVisitor& v) override;
    // Turns the collider on or off in the simulation. Writing `enabled`
    // directly also works, but only from the next physics step on.
    void SetEnabled(bool on);
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o);
    // Surface, read again at every step ("friction", "bounciness" fields).
    float friction = 0.0f;  // characters slide along walls instead of sticking
    float bounciness = 0.0f;
    // The body this collider belongs to (null for static geometry).
    RigidBody2D* attachedRigidbody() const;
    // Whether the collider overlaps a world point.
    bool OverlapPoint(Vec2 p) const;
    // The gap between this shape and another as the simulation has them
    // now, in world units (0 when they touch or overlap); infinity when
    // either is not in the simulation (disabled, or its object inactive).
    float DistanceTo(const Collider2D& other) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Re-creates the fixture after a change of shape or body. Changes of the
    // transform of the collider's object relative to its body are picked up
    // at each step by themselves.
    void Rebuild();

protected:
    // Where the shape goes on the body: the offset in body coordinates, the
    // turn of the object's x axis relative to the body (radians) and the
    // object's absolute world scale.
    struct Placement {
        Vec2 center;
        float angle = 0;
        Vec2 scale{1, 1};
    };
    virtual void AddShape(b2Body& body) = 0;
    b2Fixture* CreateFixture(b2Body& body, const b2Shape& shape);
    const Placement& placement() const { return placed_; }
    void RemoveShape();
    friend class PhysicsWorld;
    friend class RigidBody2D;
    RigidBody2D* FindBody() const;
    Placement ComputePlacement(const Object& bodyObject) const;
    bool live() const { return live_; }
    void RefreshFilter();
    void RefreshSurface();
    void CheckForChanges();  // before a step: flags, layer, transform
    void Forget();           // the world went away; the fixture with it
    bool isTrigger_ = false;
    Vec2 offset_{};
    b2Fixture* fixture_ = nullptr;
    b2Body* ownBody_ = nullptr;  // the static body of a collider without a rigid body
    RigidBody2D* attachedBody_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    bool live_ = false;  // awake, and the object active
    int filterLayer_ = -1;
    uint32_t filterVersion_ = 0;
    uint32_t placedVersion_ = 0;
    Placement placed_{};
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
    Vec2 point;   // world units
    Vec2 normal;  // from the other collider towards this one
};

// Given to OnCollisionEnter2D of the components of each object involved:
// the collider's object and, if different, its rigid body's object. Valid
// during the call only.
struct Collision2D {
    Collider2D* collider = nullptr;       // the other object's collider
    Collider2D* otherCollider = nullptr;  // this object's collider
    Object* gameObject = nullptr;         // the other body's object (or the other collider's)
    RigidBody2D* rigidbody = nullptr;     // the other body (may be null)
    Vec2 relativeVelocity;                // the other's velocity minus ours, when they met
    std::vector<ContactPoint2D> contacts;
};

// What a ray met. A behaviour may keep it across frames: the collider is a
// handle and reads as empty (the hit as none) once the collider is removed.
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
    explicit operator bool() const { return bool(collider); }
};

// The Box2D world of a scene (8 velocity and 3 position iterations a step).
class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec2 gravity{0, -9.81f};  // units/s², read at every step

    // Queries against a layer mask (of the colliders' objects' layers);
    // triggers are included unless asked not to. They see the world as the
    // last step left it, plus what code has added or moved since.
    //
    // The first collider the ray meets within `distance` units from
    // `origin` along `direction` (any length but zero). A ray starting
    // inside a shape does not hit that shape.
    RaycastHit2D Raycast(Vec2 origin, Vec2 direction, float distance, Layers::Mask mask = Layers::All,
                         bool includeTriggers = true);
    // Colliders whose shape overlaps the circle, in no particular order.
    std::vector<Collider2D*> OverlapCircleAll(Vec2 center, float radius, Layers::Mask mask = Layers::All,
                                              bool includeTriggers = true);
    // The same into a caller's vector (cleared first; its storage is reused,
    // so calling this every step allocates nothing). Returns the count.
    size_t OverlapCircleAll(Vec2 center, float radius, std::vector<Collider2D*>& results,
                            Layers::Mask mask = Layers::All, bool includeTriggers = true);
    // One overlapping collider, or null.
    Collider2D* OverlapCircle(Vec2 center, float radius, Layers::Mask mask = Layers::All, bool includeTriggers = true);

    // Driven by the game loop, in this order, once per physics step.
    void BeforeStep();  // objects moved by code carry their bodies along
    void Step(float seconds);
    void AfterStep();         // bodies carry their objects
    void DispatchContacts();  // enter events of the step, to live components only

    b2World& world();
    Scene& scene() { return scene_; }
    // What the physics of the scene holds, roughly: bodies, fixtures and
    // their shapes, contacts and the broad phase's tree (benchmarks).
    size_t ApproximateBytes();
    // The scene is going away: its own bodies and colliders let go of their
    // Box2D parts, which go with the world in one piece. Destroying them one
    // by one costs time that grows with the square of their number (a map of
    // scattered ground tiles). Objects kept across the load stay tracked.
    void ReleaseSceneParts();

private:
    friend class RigidBody2D;
    friend class Collider2D;
    void Track(RigidBody2D& b);
    void Untrack(RigidBody2D& b);
    void Track(Collider2D& c);
    void Untrack(Collider2D& c);
    void AdoptOrphans();
    // The static body that holds the colliders of an object without a rigid
    // body: one per object, however many colliders it has (a ground layer
    // has thousands), since Box2D walks every body on every step.
    b2Body* AcquireStaticBody(const Object& o, b2Vec2 position, float angle);
    void ReleaseStaticBody(const Object& o);
    static bool LayersMeet(const Collider2D& a, const Collider2D& b);
    struct Impl;
    Scene& scene_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
