// Colliders: one fixture each, on the nearest rigid body above them or on a
// static body of their own, rebuilt whenever the shape, the flags or the
// object's placement on the body change.
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsDetail.h"
#include "engine/platform.h"
#include "engine/core.h"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <limits>
#include <sstream>

namespace engine {

using namespace physics_detail;

namespace {

// Box2D refuses degenerate shapes; nothing in a level is this thin.
constexpr float kMinExtent = 0.001f;

// A size of 0 becomes 0.001 and -2 becomes 2.
float Extent(float v) { return std::max(kMinExtent, std::fabs(v)); }

}  // namespace

Collider2D::~Collider2D() {
    // Must come before Untrack, as releasing an own static body still goes through world_.
    RemoveShape();
    if (world_) world_->Untrack(*this);
}

// Friction and bounciness are visited in place because RefreshSurface carries them to the fixture
// later. The other three go through setters, as they may need a new fixture.
void Collider2D::Fields(FieldVisitor& v) {
    bool on = enabled, trigger = isTrigger_;
    Vec2 offset = offset_;
    v.Field("enabled", on);
    v.Field("isTrigger", trigger);
    v.Field("offset", offset);
    v.Field("friction", friction);
    v.Field("bounciness", bounciness);
    if (on != enabled) SetEnabled(on);
    if (trigger != isTrigger_) SetTrigger(trigger);
    if (!(offset == offset_)) SetOffset(offset);
}

void Collider2D::SetEnabled(bool on) {
    enabled = on;
    // Rebuild serves both directions: it removes the old shape and stops there if the collider is
    // now disabled.
    if (live_ && on != (fixture_ != nullptr)) Rebuild();
}

void Collider2D::SetTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    // A new fixture rather than b2Fixture::SetSensor: bodies already touching
    // it then meet it afresh, as a trigger or as a solid.
    if (fixture_) Rebuild();
}

void Collider2D::SetOffset(Vec2 o) {
    offset_ = o;
    if (fixture_) Rebuild();
}

// A collider without a fixture has no attachedBody_, so the hierarchy is searched for the body it
// would join.
RigidBody2D* Collider2D::attachedRigidbody() const { return attachedBody_ ? attachedBody_ : FindBody(); }

// Starts at the collider's own object and goes up, so the nearest body wins.
RigidBody2D* Collider2D::FindBody() const {
    for (const Object* o = &object(); o; o = o->parent())
        if (auto* body = o->FirstComponent<RigidBody2D>()) return body;
    return nullptr;
}

bool Collider2D::OverlapPoint(Vec2 p) const { return fixture_ && fixture_->TestPoint(ToB2(p)); }

// Gives infinity when either side has no fixture and 0 when they overlap.
float Collider2D::DistanceTo(const Collider2D& other) const {
    if (!fixture_ || !other.fixture_) return std::numeric_limits<float>::infinity();
    b2DistanceInput input;
    input.proxyA.Set(fixture_->GetShape(), 0);
    input.proxyB.Set(other.fixture_->GetShape(), 0);
    input.transformA = fixture_->GetBody()->GetTransform();
    input.transformB = other.fixture_->GetBody()->GetTransform();
    // Counts the shapes' radii: circles of radius 1 with centres 5 apart are 3 apart, not 5.
    input.useRadii = true;
    b2SimplexCache cache;
    // b2Distance reads the cache as a starting guess, so it must be marked empty.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    return output.distance;
}

void Collider2D::OnEnable() {
    live_ = true;
    PhysicsWorld& world = scene().physics();
    // Tracked once per world. OnDisable keeps world_, so enabling again does not add the collider
    // twice.
    if (world_ != &world) {
        if (world_) world_->Untrack(*this);
        world_ = &world;
        world.Track(*this);
    }
    Rebuild();
}

void Collider2D::OnDisable() {
    live_ = false;
    RemoveShape();
}

void Collider2D::OnDestroy() {
    live_ = false;
    RemoveShape();
    if (world_) world_->Untrack(*this);
    world_ = nullptr;
}

// The single way to a new shape: take the old one away, pick a body, work out the placement on it,
// then add the fixture. A collider that is not live, not enabled or without a world ends up with
// none.
void Collider2D::Rebuild() {
    RemoveShape();
    if (!live_ || !enabled || !world_) return;
    b2Body* body = nullptr;
    const Object* bodyObject = &object();
    if (RigidBody2D* rb = FindBody()) {
        // CreateBody rebuilds child colliders that have a fixture. RemoveShape has just cleared
        // this one's, so it is skipped there and not attached twice.
        rb->CreateBody();  // it may come later on the object than this collider
        // The body's object is inactive. The collider stays without a fixture and CheckForChanges
        // tries again.
        if (!rb->body_) return;
        body = rb->body_;
        bodyObject = &rb->object();
        attachedBody_ = rb;
        rb->colliders_.push_back(this);
    } else {
        Pose pose = PoseOf(object());
        ownBody_ = world_->AcquireStaticBody(object(), ToB2(pose.position), pose.angle);
        body = ownBody_;
    }
    // Must precede AddShape, which takes centre, angle and scale from placement().
    placed_ = ComputePlacement(*bodyObject);
    placedVersion_ = ChainVersion(object());
    AddShape(*body);
    // The new fixture made Box2D recompute the mass from density, so the configured mass is put
    // back.
    if (attachedBody_) attachedBody_->ApplyMass();
}

// Each part checks its own pointer, so repeated calls are harmless. The fixture goes before the
// static body is released, and the rigid body's mass is applied again once the fixture no longer
// counts.
void Collider2D::RemoveShape() {
    if (fixture_) fixture_->GetBody()->DestroyFixture(fixture_);
    fixture_ = nullptr;
    if (attachedBody_) {
        auto& list = attachedBody_->colliders_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        attachedBody_->ApplyMass();
        attachedBody_ = nullptr;
    }
    if (ownBody_) world_->ReleaseStaticBody(object());
    ownBody_ = nullptr;
}

// Only clears pointers; a later RemoveShape then finds nothing to destroy or release.
void Collider2D::Forget() {
    fixture_ = nullptr;
    ownBody_ = nullptr;
    attachedBody_ = nullptr;
    world_ = nullptr;
}

// Gives the shape's centre and angle in the body's frame, so they stay the same while body and
// collider move together.
Collider2D::Placement Collider2D::ComputePlacement(const Object& bodyObject) const {
    const Object& o = object();
    Mat3 linear = o.WorldLinear();
    Pose bodyPose = PoseOf(bodyObject);
    Vec2 center = o.position().xy() + (linear * Vec3{offset_.x, offset_.y, 0}).xy();
    Vec3 xAxis = linear * Vec3{1, 0, 0};
    Vec3 scale = o.lossyScale();
    Placement p;
    // With the body at (10, 0) turned 90 degrees, a centre at (10, 2) becomes (2, 0).
    p.center = Rotate(center - bodyPose.position, -bodyPose.angle);
    p.angle = AngleDelta(std::atan2(xAxis.y, xAxis.x), bodyPose.angle);
    // Mirroring is dropped here, since shape sizes need positive factors.
    p.scale = {std::fabs(scale.x), std::fabs(scale.y)};
    return p;
}

b2Fixture* Collider2D::CreateFixture(b2Body& body, const b2Shape& shape) {
    b2FixtureDef def;
    // Box2D clones the shape, so callers can pass a local one.
    def.shape = &shape;
    def.density = 1;  // the body's mass is set as a whole afterwards
    def.friction = std::max(0.0f, friction);
    def.restitution = std::max(0.0f, bounciness);
    def.isSensor = isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    fixture_ = body.CreateFixture(&def);
    // Marks the filter as unset, so RefreshFilter takes the layer without retesting contacts a new
    // fixture does not have yet.
    filterLayer_ = -1;
    RefreshFilter();
    return fixture_;
}

void Collider2D::RefreshFilter() {
    if (!fixture_) return;
    int layer = object().layer();
    if (layer < 0 || layer >= Layers::kCount) {
        // After the first warning filterLayer_ is Default, so the same bad layer is not reported
        // on each check.
        if (filterLayer_ != Layers::Default)
            platform::LogWarning("Collider on \"" + object().name() + "\": layer " + std::to_string(layer) +
                                 " is outside 0.." + std::to_string(Layers::kCount - 1) + "; it collides as Default");
        layer = Layers::Default;
    }
    // The version also catches a change in which layers collide while the layer itself stays the
    // same.
    if (layer == filterLayer_ && filterVersion_ == Layers::CollisionsVersion()) return;
    bool known = filterLayer_ >= 0;
    filterLayer_ = layer;
    filterVersion_ = Layers::CollisionsVersion();
    // The world's contact filter reads filterLayer_ (Box2D's own filter bits
    // are 16 wide, layers are 32); existing contacts are tested again.
    if (known) fixture_->Refilter();
}

void Collider2D::RefreshSurface() {
    float f = std::max(0.0f, friction), r = std::max(0.0f, bounciness);
    // Compares clamped values, as the fixture holds those; a raw friction of -1 would otherwise
    // differ from its 0 each time.
    if (fixture_->GetFriction() == f && fixture_->GetRestitution() == r) return;
    fixture_->SetFriction(f);
    fixture_->SetRestitution(r);
    // Contacts mix the two surfaces when they begin; mix them again.
    for (b2ContactEdge* e = fixture_->GetBody()->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        // The list covers the whole body, including contacts of its other colliders.
        if (c->GetFixtureA() != fixture_ && c->GetFixtureB() != fixture_) continue;
        c->ResetFriction();
        c->ResetRestitution();
    }
}

// Polls for changes, cheapest answer first: the shape's presence, filter and surface, then
// placement only if the version moved. Expects to be called again later, as a failed Rebuild is
// retried here.
void Collider2D::CheckForChanges() {
    if (!live_) return;
    if (enabled != (fixture_ != nullptr)) {
        Rebuild();
        return;
    }
    if (!fixture_) return;
    RefreshFilter();
    RefreshSurface();
    uint32_t version = ChainVersion(object());
    if (version == placedVersion_) return;
    placedVersion_ = version;
    if (FindBody() != attachedBody_) {  // moved under another body, or away from one
        Rebuild();
        return;
    }
    const Object& bodyObject = attachedBody_ ? attachedBody_->object() : object();
    Placement now = ComputePlacement(bodyObject);
    // Only a move relative to the body, or a new scale, needs a new shape. A body carrying its
    // colliders along passes this check.
    if (!Same(now.center, placed_.center) || !SameAngle(now.angle, placed_.angle) || !Same(now.scale, placed_.scale)) {
        Rebuild();
        return;
    }
    // Placement is relative to the object itself here, so moving the object does not show up above
    // and the body has to be moved instead.
    if (ownBody_) {
        // Static geometry moved by code.
        Pose pose = PoseOf(object());
        if (!SamePose(pose, FromB2(ownBody_->GetPosition()), ownBody_->GetAngle()))
            ownBody_->SetTransform(ToB2(pose.position), pose.angle);
    }
}

// Shapes.

void BoxCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    Vec2 size = size_;
    v.Field("size", size);
    // Through the setter, so a bad size from a level is refused and the old one kept.
    if (!(size == size_)) SetSize(size);
}

void BoxCollider2D::SetSize(Vec2 s) {
    // The negated comparisons also refuse NaN.
    if (!(s.x > 0) || !(s.y > 0) || !std::isfinite(s.x) || !std::isfinite(s.y)) {
        std::ostringstream line;
        line << "BoxCollider2D on \"" << object().name() << "\": size must be positive, got " << s << "; kept "
             << size_;
        platform::LogWarning(line.str());
        return;
    }
    size_ = s;
    if (fixture_) Rebuild();
}

void BoxCollider2D::AddShape(b2Body& body) {
    const Placement& p = placement();
    b2PolygonShape box;
    // SetAsBox takes half extents: size 2 by 1 at scale (3, 1) is 6 by 1, passed as 3 and 0.5. The
    // minimum applies to the full side, before halving.
    box.SetAsBox(Extent(size_.x * p.scale.x) / 2, Extent(size_.y * p.scale.y) / 2, ToB2(p.center), p.angle);
    CreateFixture(body, box);
}

void CircleCollider2D::Fields(FieldVisitor& v) {
    Collider2D::Fields(v);
    float radius = radius_;
    v.Field("radius", radius);
    if (radius != radius_) SetRadius(radius);
}

void CircleCollider2D::SetRadius(float r) {
    // Refuses zero, negative, NaN and infinite radii and keeps the old one.
    if (!(r > 0) || !std::isfinite(r)) {
        std::ostringstream line;
        line << "CircleCollider2D on \"" << object().name() << "\": radius must be positive, got " << r << "; kept "
             << radius_;
        platform::LogWarning(line.str());
        return;
    }
    radius_ = r;
    if (fixture_) Rebuild();
}

void CircleCollider2D::AddShape(b2Body& body) {
    const Placement& p = placement();
    b2CircleShape circle;
    circle.m_p = ToB2(p.center);
    // A circle cannot be stretched, so the larger axis decides: radius 0.5 at scale (2, 3) gives
    // 1.5. The placement's angle does not matter here.
    circle.m_radius = Extent(radius_ * std::max(p.scale.x, p.scale.y));
    CreateFixture(body, circle);
}

}  // namespace engine
