// Placeholder bodies so the engine links while the Box2D layer is written.
#include "engine/Physics.h"

#include "engine/Object.h"
#include "engine/Scene.h"

#include <box2d/box2d.h>

namespace engine {

namespace Layers {
int FromName(const std::string&) { return -1; }
std::string Name(int) { return ""; }
std::vector<std::string> Names() { return {}; }
Mask MaskOf(std::initializer_list<const char*>) { return 0; }
void SetCollision(int, int, bool) {}
// True for every pair, numbers out of range included; CollisionMask below says the same with All,
// and the two must keep agreeing.
bool Collide(int, int) { return true; }
void ResetCollisions() {}
}  // namespace Layers

const char* BodyTypeName(BodyType t) {
    switch (t) {
        case BodyType::Dynamic: return "Dynamic";
        case BodyType::Kinematic: return "Kinematic";
        case BodyType::Static: return "Static";
    }
    // Reached only by a value outside the enum, such as one made by a cast; the caller still gets
    // a valid string.
    return "Dynamic";
}

void RigidBody2D::Fields(FieldVisitor&) {}
void RigidBody2D::SetBodyType(BodyType t) { type_ = t; }
void RigidBody2D::SetMass(float kg) { mass_ = kg; }
void RigidBody2D::SetGravityScale(float s) { gravityScale_ = s; }
void RigidBody2D::SetDrag(float d) { drag_ = d; }
void RigidBody2D::SetAngularDrag(float d) { angularDrag_ = d; }
void RigidBody2D::SetConstraints(Constraints c) { constraints_ = c; }
// Reads back what SetVelocity stored, so a velocity of (3, 0) set now is seen at once, with no
// b2Body needed.
Vec2 RigidBody2D::velocity() const { return pendingVelocity_; }
void RigidBody2D::SetVelocity(Vec2 v) { pendingVelocity_ = v; }
float RigidBody2D::angularVelocity() const { return 0; }
void RigidBody2D::SetAngularVelocity(float) {}
Vec2 RigidBody2D::position() const { return currentPosition_; }
void RigidBody2D::AddForce(Vec2) {}
void RigidBody2D::AddImpulse(Vec2) {}
void RigidBody2D::AddTorque(float) {}
// Writes the field that position() and InterpolatedPosition read, so both give the new place at
// once, whatever alpha is passed.
void RigidBody2D::MovePosition(Vec2 p) { currentPosition_ = p; }
Vec2 RigidBody2D::InterpolatedPosition(float) const { return currentPosition_; }
float RigidBody2D::InterpolatedAngle(float) const { return currentAngle_; }
void RigidBody2D::Awake() {}
void RigidBody2D::OnEnable() {}
void RigidBody2D::OnDisable() {}
void RigidBody2D::OnDestroy() {}
void RigidBody2D::CreateBody() {}
void RigidBody2D::ApplySettings() {}

void Collider2D::Fields(FieldVisitor&) {}
void Collider2D::SetEnabled(bool on) { enabled = on; }
void Collider2D::SetTrigger(bool t) { isTrigger_ = t; }
void Collider2D::SetOffset(Vec2 o) { offset_ = o; }
RigidBody2D* Collider2D::attachedRigidbody() const { return nullptr; }
bool Collider2D::OverlapPoint(Vec2) const { return false; }
void Collider2D::OnEnable() {}
void Collider2D::OnDisable() {}
void Collider2D::OnDestroy() {}
void Collider2D::Rebuild() {}
void Collider2D::RemoveShape() {}

void BoxCollider2D::Fields(FieldVisitor& v) { Collider2D::Fields(v); }
void BoxCollider2D::SetSize(Vec2 s) { size_ = s; }
void BoxCollider2D::AddShape(b2Body&) {}

void CircleCollider2D::Fields(FieldVisitor& v) { Collider2D::Fields(v); }
void CircleCollider2D::SetRadius(float r) { radius_ = r; }
void CircleCollider2D::AddShape(b2Body&) {}

struct PhysicsWorld::Impl {
    b2World world{b2Vec2(0, -9.81f)};
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {}
// Defaulted here, below Impl, because unique_ptr can delete only a complete type.
PhysicsWorld::~PhysicsWorld() = default;
// The empty hit has a null collider, so it tests false.
RaycastHit2D PhysicsWorld::Raycast(Vec2, Vec2, float, Layers::Mask, bool) { return {}; }
std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2, float, Layers::Mask, bool) { return {}; }
Collider2D* PhysicsWorld::OverlapCircle(Vec2, float, Layers::Mask, bool) { return nullptr; }
void PhysicsWorld::BeforeStep() {}
void PhysicsWorld::Step(float) {}
void PhysicsWorld::AfterStep() {}
void PhysicsWorld::DispatchContacts() {}
// The reference is valid only as long as this PhysicsWorld, which owns the world through impl_.
b2World& PhysicsWorld::world() { return impl_->world; }

}  // namespace engine
namespace engine {
RigidBody2D::~RigidBody2D() = default;
Collider2D::~Collider2D() = default;
// clear() drops what an earlier query left in the caller's vector, so the returned count matches
// its size.
size_t PhysicsWorld::OverlapCircleAll(Vec2, float, std::vector<Collider2D*>& r, Layers::Mask, bool) { r.clear(); return 0; }
b2Fixture* Collider2D::CreateFixture(b2Body&, const b2Shape&) { return nullptr; }
namespace Layers {
Mask CollisionMask(int) { return All; }
// The constant equals the 0 that filterVersion_ starts with in Collider2D, so a comparison of the
// two sees no change.
uint32_t CollisionsVersion() { return 0; }
}
}
