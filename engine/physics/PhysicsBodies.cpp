// RigidBody2D: the settings and state of one b2Body, and how the body and
// its object follow each other around a physics step.
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsDetail.h"
#include "engine/platform.h"
#include "engine/core.h"

#include <algorithm>
#include <sstream>

namespace engine {

using namespace physics_detail;

namespace {

// Dynamic leaves the switch instead of returning, so a value outside the enum also ends up as a
// dynamic body.
b2BodyType ToB2(BodyType t) {
    switch (t) {
        case BodyType::Kinematic: return b2_kinematicBody;
        case BodyType::Static: return b2_staticBody;
        case BodyType::Dynamic: break;
    }
    return b2_dynamicBody;
}

// The match is exact, case included, because it compares with the names BodyTypeName writes. On
// failure out is left alone, which lets the caller preload it with the current type.
bool ParseBodyType(const std::string& text, BodyType& out) {
    for (BodyType t : {BodyType::Dynamic, BodyType::Kinematic, BodyType::Static})
        if (text == BodyTypeName(t)) {
            out = t;
            return true;
        }
    return false;
}

// A tiny stand-in inertia for a dynamic body with no collider yet.
constexpr float kBareInertiaPerKg = 0.1f;

}  // namespace

// These strings are both what Fields writes and what ParseBodyType accepts, so changing one
// changes the level format in both directions.
const char* BodyTypeName(BodyType t) {
    switch (t) {
        case BodyType::Dynamic: return "Dynamic";
        case BodyType::Kinematic: return "Kinematic";
        case BodyType::Static: return "Static";
    }
    return "Dynamic";
}

RigidBody2D::~RigidBody2D() { DestroyBody(); }

// Each field is copied, shown to the visitor, and passed to its setter only if the visitor changed
// it. A visitor that only reads therefore leaves the body untouched.
void RigidBody2D::Fields(FieldVisitor& v) {
    // Visited through copies, so that values a level file sets are applied
    // as the setters apply them, and snapshots see the live state.
    std::string type = BodyTypeName(type_);
    v.Field("bodyType", type);
    BodyType parsed = type_;
    // An unknown name leaves parsed equal to type_, so the warning is the only effect.
    if (!ParseBodyType(type, parsed))
        platform::LogWarning("Rigidbody2D: bodyType must be Dynamic, Kinematic or Static, got \"" + type + "\"; kept " +
                             BodyTypeName(type_));
    if (parsed != type_) SetBodyType(parsed);

    float mass = mass_, gravityScale = gravityScale_, drag = drag_, angularDrag = angularDrag_;
    v.Field("mass", mass);
    v.Field("gravityScale", gravityScale);
    v.Field("drag", drag);
    v.Field("angularDrag", angularDrag);
    if (mass != mass_) SetMass(mass);
    if (gravityScale != gravityScale_) SetGravityScale(gravityScale);
    if (drag != drag_) SetDrag(drag);
    if (angularDrag != angularDrag_) SetAngularDrag(angularDrag);

    // Both sides of the comparisons below come from the same getters and the same unit conversion,
    // so an untouched velocity compares equal and is not written back.
    Vec2 vel = velocity();
    float angVel = angularVelocity();
    v.Field("velocity", vel);
    v.Field("angularVelocity", angVel);
    if (!(vel == velocity())) SetVelocity(vel);
    if (angVel != angularVelocity()) SetAngularVelocity(angVel);

    Constraints c = constraints_;
    v.Field("freezeRotation", c.freezeRotation);
    v.Field("freezePositionX", c.freezePositionX);
    v.Field("freezePositionY", c.freezePositionY);
    if (c.freezeRotation != constraints_.freezeRotation || c.freezePositionX != constraints_.freezePositionX ||
        c.freezePositionY != constraints_.freezePositionY)
        SetConstraints(c);
}

// Settings.

void RigidBody2D::SetBodyType(BodyType t) {
    if (t == type_) return;
    type_ = t;
    // Without a body the type just waits in type_ until CreateBody reads it.
    if (body_) {
        body_->SetType(ToB2(t));  // resets the mass from the fixtures
        ApplyMass();
    }
}

void RigidBody2D::SetMass(float kg) {
    // Written as !(kg > 0) so that NaN, which fails every comparison, is refused along with zero
    // and negative values.
    if (!(kg > 0) || !std::isfinite(kg)) {
        std::ostringstream line;
        line << "Rigidbody2D on \"" << object().name() << "\": mass must be a positive number, got " << kg << "; kept "
             << mass_;
        platform::LogWarning(line.str());
        return;
    }
    mass_ = kg;
    ApplyMass();
}

void RigidBody2D::SetGravityScale(float s) {
    gravityScale_ = s;
    if (body_) body_->SetGravityScale(s);
}

void RigidBody2D::SetDrag(float d) {
    // Negative drag becomes 0. So does NaN, because std::max returns its first argument when the
    // comparison is false; swapping the arguments would let NaN through.
    drag_ = std::max(0.0f, d);
    if (body_) body_->SetLinearDamping(drag_);
}

void RigidBody2D::SetAngularDrag(float d) {
    angularDrag_ = std::max(0.0f, d);
    if (body_) body_->SetAngularDamping(angularDrag_);
}

void RigidBody2D::SetConstraints(Constraints c) {
    constraints_ = c;
    if (!body_) return;
    // Checked first so that the mass is rebuilt only when the flag really changes.
    if (body_->IsFixedRotation() != c.freezeRotation) {
        body_->SetFixedRotation(c.freezeRotation);  // resets the mass from the fixtures
        ApplyMass();
    }
    // A frozen axis is held where the body is now. SyncToObject puts the body back on this point
    // after a step.
    frozenPosition_ = FromB2(body_->GetPosition());
    b2Vec2 v = body_->GetLinearVelocity();
    if (c.freezePositionX) v.x = 0;
    if (c.freezePositionY) v.y = 0;
    body_->SetLinearVelocity(v);
}

// Makes the body weigh exactly mass_ whatever its colliders' areas are. Fixtures have density 1,
// so Box2D first works out a mass, centre and inertia from the shapes, and then mass and inertia
// are scaled together. Shapes weighing 4 with mass_ 2 give k = 0.5 and half the inertia, while the
// centre stays. It must run after anything that makes Box2D recompute the mass.
void RigidBody2D::ApplyMass() {
    if (!body_ || body_->GetType() != b2_dynamicBody) return;
    body_->ResetMassData();
    b2MassData data;
    body_->GetMassData(&data);
    if (data.mass > 0) {
        float k = mass_ / data.mass;  // inertia about the origin scales with the mass
        data.I *= k;
    } else {
        // No fixture gives any mass, so there is nothing to scale. The centre goes to the body's
        // origin and a 2 kg body gets an inertia of 0.2, which keeps it able to turn.
        data.center.SetZero();
        data.I = mass_ * kBareInertiaPerKg;
    }
    data.mass = mass_;
    body_->SetMassData(&data);
}

// State.

Vec2 RigidBody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : pendingVelocity_; }

// Frozen axes are dropped before storing. With no body yet, the value waits in pendingVelocity_,
// which CreateBody hands over and then clears.
void RigidBody2D::SetVelocity(Vec2 v) {
    if (constraints_.freezePositionX) v.x = 0;
    if (constraints_.freezePositionY) v.y = 0;
    if (body_) body_->SetLinearVelocity(ToB2(v));
    else pendingVelocity_ = v;
}

// Degrees per second outside, radians per second in both the body and pendingAngularVelocity_.
float RigidBody2D::angularVelocity() const {
    return (body_ ? body_->GetAngularVelocity() : pendingAngularVelocity_) * kRadToDeg;
}

void RigidBody2D::SetAngularVelocity(float degPerSec) {
    if (constraints_.freezeRotation) degPerSec = 0;  // Box2D would still turn a fixed-rotation body
    if (body_) body_->SetAngularVelocity(degPerSec * kDegToRad);
    else pendingAngularVelocity_ = degPerSec * kDegToRad;
}

Vec2 RigidBody2D::position() const { return body_ ? FromB2(body_->GetPosition()) : object().position().xy(); }

// A force given while there is no body is dropped, not kept for later. The true argument wakes a
// sleeping body, which would otherwise ignore the force.
void RigidBody2D::AddForce(Vec2 force) {
    if (body_) body_->ApplyForceToCenter(ToB2(force), true);
}

void RigidBody2D::AddImpulse(Vec2 impulse) {
    if (body_) body_->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

void RigidBody2D::AddTorque(float torque) {
    if (body_) body_->ApplyTorque(torque, true);
}

// A jump, not a sweep: the object and the body are both placed at once, and z is kept. Without a
// body, only the object moves and CreateBody later starts from there.
void RigidBody2D::MovePosition(Vec2 p) {
    Vec3 at = object().position();
    object().SetPosition({p.x, p.y, at.z});
    if (!body_) return;
    body_->SetTransform(ToB2(p), body_->GetAngle());
    frozenPosition_ = p;
    // Records the object's new version, so the next SyncFromObject does not take this move for one
    // made behind the body's back.
    RecordPose();
    // Both ends of the interpolation become the new place, or the object would be drawn sliding
    // there. The angle is not reset, so a turn in progress still blends.
    previousPosition_ = currentPosition_;
}

// An object moved by hand since the last step (a teleport, a respawn) is
// shown where it was put: the step's poses no longer say where it is.
Vec2 RigidBody2D::InterpolatedPosition(float alpha) const {
    if (!body_ || ChainVersion(object()) != syncedVersion_) return object().position().xy();
    return Vec2::Lerp(previousPosition_, currentPosition_, std::clamp(alpha, 0.0f, 1.0f));
}

float RigidBody2D::InterpolatedAngle(float alpha) const {
    if (!body_ || ChainVersion(object()) != syncedVersion_) return object().rotation().z;
    float a = std::clamp(alpha, 0.0f, 1.0f);
    // The recorded angles are radians and the result is degrees, the unit of the object's own
    // rotation returned above. From 0 to 0.2 rad with alpha 0.5 gives 0.1 rad, about 5.7 degrees.
    return (previousAngle_ + AngleDelta(currentAngle_, previousAngle_) * a) * kRadToDeg;
}

// Life.

void RigidBody2D::Awake() { CreateBody(); }

// CreateBody refuses inactive objects, so one that was inactive at Awake gets its body here. A
// body just created is already enabled and placed, and the rest is for one that OnDisable switched
// off.
void RigidBody2D::OnEnable() {
    CreateBody();
    if (!body_ || body_->IsEnabled()) return;
    // The object may have been moved while it was inactive.
    Pose pose = PoseOf(object());
    // Placed before it is enabled, since enabling enters the fixtures into the broad phase at the
    // body's current transform.
    body_->SetTransform(ToB2(pose.position), pose.angle);
    body_->SetEnabled(true);
    frozenPosition_ = pose.position;
    RecordPose();
    previousPosition_ = currentPosition_;
    previousAngle_ = currentAngle_;
}

// The body is kept with its fixtures and velocities and only leaves the simulation. Both sync
// methods skip it while it is disabled.
void RigidBody2D::OnDisable() {
    if (body_) body_->SetEnabled(false);
}

void RigidBody2D::OnDestroy() { DestroyBody(); }

// May be called repeatedly: it does nothing once there is a body or while the object is inactive.
// Awake, OnEnable and Collider2D::Rebuild all call it, so whichever comes first makes the body.
void RigidBody2D::CreateBody() {
    if (body_ || !object().activeInHierarchy()) return;
    PhysicsWorld& world = scene().physics();
    Pose pose = PoseOf(object());
    b2BodyDef def;
    def.type = ToB2(type_);
    def.position = ToB2(pose.position);
    def.angle = pose.angle;
    def.linearVelocity = ToB2(pendingVelocity_);
    def.angularVelocity = pendingAngularVelocity_;
    def.linearDamping = drag_;
    def.angularDamping = angularDrag_;
    def.gravityScale = gravityScale_;
    def.fixedRotation = constraints_.freezeRotation;
    // Bodies stay awake by default; OnRestBegin and OnRestEnd switch this.
    def.allowSleep = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    body_ = world.world().CreateBody(&def);
    world_ = &world;
    world.Track(*this);
    pendingVelocity_ = {};
    pendingAngularVelocity_ = 0;
    frozenPosition_ = pose.position;
    RecordPose();
    previousPosition_ = currentPosition_;
    previousAngle_ = currentAngle_;
    // Colliders below that woke before this body (or made bodies of their
    // own while there was none) move onto it.
    for (Collider2D* c : object().GetComponentsInChildren<Collider2D>())
        if (c->live() && c->fixture_ && c->FindBody() == this && c->attachedBody_ != this) c->Rebuild();
    // Each collider that moved over has applied the mass already; this covers a body without any.
    ApplyMass();
}

// Clears the colliders' pointers first, because Box2D frees the fixtures with the body and
// RemoveShape would otherwise destroy them again. The colliders are not rebuilt here:
// CheckForChanges later finds a live, enabled one without a fixture and rebuilds it. A second call
// does nothing.
void RigidBody2D::DestroyBody() {
    if (!body_) return;
    for (Collider2D* c : colliders_) {
        c->fixture_ = nullptr;  // goes with the body
        c->attachedBody_ = nullptr;
    }
    colliders_.clear();
    world_->world().DestroyBody(body_);
    body_ = nullptr;
    world_->Untrack(*this);
    world_ = nullptr;
}

// Drops the pointers without calling Box2D or Untrack, so it fits only when the body is disposed
// of elsewhere. DestroyBody then returns at once.
void RigidBody2D::Forget() {
    for (Collider2D* c : colliders_) {
        c->fixture_ = nullptr;
        c->attachedBody_ = nullptr;
    }
    colliders_.clear();
    body_ = nullptr;
    world_ = nullptr;
}

// Around a step.

void RigidBody2D::RecordPose() {
    // The synced values are what SyncFromObject compares the object with, and the current ones are
    // the newer end of the interpolation. Callers that jump also copy current into previous.
    syncedPosition_ = FromB2(body_->GetPosition());
    syncedAngle_ = body_->GetAngle();
    syncedVersion_ = ChainVersion(object());
    currentPosition_ = syncedPosition_;
    currentAngle_ = syncedAngle_;
}

void RigidBody2D::OnRestBegin() {
    if (body_) body_->SetSleepingAllowed(true);
}

// Restores the no-sleep setting from CreateBody and wakes a dynamic body that dozed off during the
// rest.
void RigidBody2D::OnRestEnd(double) {
    if (!body_) return;
    body_->SetSleepingAllowed(false);
    if (type_ == BodyType::Dynamic) body_->SetAwake(true);
}

// Bodies moved by code keep following their objects: the order in which
// queries meet overlapping colliders depends on where every body has been.
bool RigidBody2D::Idle() const { return object().resting() && type_ == BodyType::Dynamic && !body_->IsAwake(); }

// Brings the object's moves to the body before a step. A short move of a kinematic body becomes a
// glide, any other real move a teleport, and a changed version with the same pose is only noted.
// It expects a body and does not check for one.
void RigidBody2D::SyncFromObject() {
    if (!body_->IsEnabled()) return;
    if (ChainVersion(object()) != syncedVersion_) {
        Pose pose = PoseOf(object());
        if (!SamePose(pose, syncedPosition_, syncedAngle_) && type_ == BodyType::Kinematic &&
            Vec2::Distance(pose.position, syncedPosition_) <= kGlideDistance &&
            std::fabs(AngleDelta(pose.angle, syncedAngle_)) <= kGlideTurn * kDegToRad) {
            // Saved only when a glide starts. On a second moving step in a row the body still
            // carries the glide's velocity, which must not be taken for its own.
            if (!gliding_) {
                restVelocity_ = FromB2(body_->GetLinearVelocity());
                restAngularVelocity_ = body_->GetAngularVelocity();
            }
            glidePending_ = gliding_ = true;
            glideTo_ = pose.position;
            glideAngle_ = pose.angle;
        } else if (!SamePose(pose, syncedPosition_, syncedAngle_)) {
            // Gives back the velocity from before the glide, so the body does not leave the
            // teleport at glide speed.
            EndGlide();
            body_->SetTransform(ToB2(pose.position), pose.angle);
            RecordPose();
            previousPosition_ = currentPosition_;
            previousAngle_ = currentAngle_;
        } else {
            syncedVersion_ = ChainVersion(object());
        }
    }
    // Object moved before steps 1 and 2 but not 3: ApplyGlide clears glidePending_ in each of the
    // first two, nothing sets it before the third, and the glide ends here.
    if (gliding_ && !glidePending_) EndGlide();  // left where it is this step
    frozenPosition_ = FromB2(body_->GetPosition());
    if (constraints_.freezeRotation) body_->SetAngularVelocity(0);
    if (constraints_.freezePositionX || constraints_.freezePositionY) {
        b2Vec2 v = body_->GetLinearVelocity();
        if (constraints_.freezePositionX) v.x = 0;
        if (constraints_.freezePositionY) v.y = 0;
        body_->SetLinearVelocity(v);
    }
}

// Turns the target into the velocity that reaches it in one step: 0.1 units in 0.02 s needs 5
// units per second. gliding_ stays set so SyncFromObject can end the glide later. seconds must not
// be zero.
void RigidBody2D::ApplyGlide(float seconds) {
    if (!glidePending_ || !body_) return;
    glidePending_ = false;
    b2Vec2 v = ToB2((glideTo_ - FromB2(body_->GetPosition())) * (1.0f / seconds));
    body_->SetLinearVelocity(v);
    body_->SetAngularVelocity(AngleDelta(glideAngle_, body_->GetAngle()) / seconds);
}

void RigidBody2D::EndGlide() {
    if (!gliding_) return;
    gliding_ = glidePending_ = false;
    if (!body_) return;
    body_->SetLinearVelocity(ToB2(restVelocity_));
    body_->SetAngularVelocity(restAngularVelocity_);
}

void RigidBody2D::SyncToObject() {
    if (!body_->IsEnabled()) return;
    // The last step's result becomes the older end of the interpolation, so this must come before
    // the new pose is stored.
    previousPosition_ = currentPosition_;
    previousAngle_ = currentAngle_;
    if (body_->GetType() == b2_staticBody) {
        RecordPose();
        return;
    }
    // Zero velocity before the step is not enough, since contacts can still push the body during
    // it. The frozen axis is put back to where it was before the step.
    if (constraints_.freezePositionX || constraints_.freezePositionY) {
        b2Vec2 p = body_->GetPosition(), v = body_->GetLinearVelocity();
        if (constraints_.freezePositionX) p.x = frozenPosition_.x, v.x = 0;
        if (constraints_.freezePositionY) p.y = frozenPosition_.y, v.y = 0;
        body_->SetTransform(p, body_->GetAngle());
        body_->SetLinearVelocity(v);
    }
    Object& o = object();
    Vec2 p = FromB2(body_->GetPosition());
    Vec3 at = o.position();
    if (!Same(at.xy(), p)) o.SetPosition({p.x, p.y, at.z});
    Vec3 rotation = o.rotation();
    Mat3 m = Mat3::FromEuler(rotation);
    float turn = AngleDelta(body_->GetAngle(), PlanarAngle(m));
    // Smaller differences are rounding from the Euler conversion; writing them back would make a
    // still object creep.
    if (std::fabs(turn) > 1e-6f) {
        rotation.z += TurnSign(m) * turn * kRadToDeg;
        o.SetRotation(rotation);
    }
    syncedPosition_ = p;
    syncedAngle_ = body_->GetAngle();
    // Read after both writes above, so that the body's own move does not look like one made by
    // code in SyncFromObject or the Interpolated methods.
    syncedVersion_ = ChainVersion(o);
    currentPosition_ = p;
    currentAngle_ = syncedAngle_;
}

}  // namespace engine
