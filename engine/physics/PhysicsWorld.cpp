// The physics world of a scene: stepping, the sync with objects around the
// step, queries, and contact events queued during the step and delivered
// after it.
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsDetail.h"
#include "engine/core.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

using namespace physics_detail;

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
constexpr float kLongestRay = 1e6f;  // world units; longer rays are cut

Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Components whose world went away while they lived on (objects kept across
// a scene load); the world of their new scene takes them in.
std::vector<Ref<Component>>& Orphans() {
    static std::vector<Ref<Component>> list;
    return list;
}

// One contact that began during a step.
struct BeginEvent {
    Ref<Collider2D> a, b;
    bool trigger = false;
    Vec2 normal;  // from a towards b
    int pointCount = 0;
    Vec2 points[b2_maxManifoldPoints];
    Vec2 velocityA, velocityB;
};

}  // namespace

struct PhysicsWorld::Impl : b2ContactListener, b2ContactFilter {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<RigidBody2D*> bodies;
    std::vector<Collider2D*> colliders;
    struct SharedBody {
        b2Body* body;
        int fixtures;
    };
    std::unordered_map<const Object*, SharedBody> staticBodies;
    std::vector<BeginEvent> queued, dispatching;
    Collision2D collision, collisionB;  // reused for every delivery, one per side

    Impl() {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        // Bodies never sleep, unless their object rests far from the camera.
        world.SetAllowSleeping(true);
    }

    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        Collider2D* ca = ColliderOf(a);
        Collider2D* cb = ColliderOf(b);
        if (!ca || !cb) return b2ContactFilter::ShouldCollide(a, b);
        return PhysicsWorld::LayersMeet(*ca, *cb);
    }

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* ca = ColliderOf(fa);
        Collider2D* cb = ColliderOf(fb);
        if (!ca || !cb) return;
        BeginEvent& e = queued.emplace_back();
        e.a.Reset(ca);
        e.b.Reset(cb);
        e.trigger = fa->IsSensor() || fb->IsSensor();
        e.velocityA = FromB2(fa->GetBody()->GetLinearVelocity());
        e.velocityB = FromB2(fb->GetBody()->GetLinearVelocity());
        if (e.trigger) return;
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        e.normal = FromB2(manifold.normal);
        e.pointCount = contact->GetManifold()->pointCount;
        for (int i = 0; i < e.pointCount; ++i) e.points[i] = FromB2(manifold.points[i]);
    }
};

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>()) {
    impl_->world.SetGravity(ToB2(gravity));
}

PhysicsWorld::~PhysicsWorld() {
    // What is still tracked belongs to objects that outlive the scene.
    for (RigidBody2D* b : impl_->bodies) {
        b->Forget();
        Orphans().emplace_back(b);
    }
    for (Collider2D* c : impl_->colliders) {
        c->Forget();
        Orphans().emplace_back(c);
    }
}

b2World& PhysicsWorld::world() { return impl_->world; }

b2Body* PhysicsWorld::AcquireStaticBody(const Object& o, b2Vec2 position, float angle) {
    auto [it, fresh] = impl_->staticBodies.try_emplace(&o, Impl::SharedBody{nullptr, 0});
    if (fresh) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = position;
        def.angle = angle;
        it->second.body = impl_->world.CreateBody(&def);
    } else if (!SamePose({FromB2(it->second.body->GetPosition()), it->second.body->GetAngle()}, FromB2(position),
                         angle)) {
        it->second.body->SetTransform(position, angle);  // the object moved since: all its colliders go with it
    }
    ++it->second.fixtures;
    return it->second.body;
}

void PhysicsWorld::ReleaseStaticBody(const Object& o) {
    auto it = impl_->staticBodies.find(&o);
    if (it == impl_->staticBodies.end()) return;
    if (--it->second.fixtures > 0) return;
    impl_->world.DestroyBody(it->second.body);
    impl_->staticBodies.erase(it);
}

size_t PhysicsWorld::ApproximateBytes() {
    b2World& w = impl_->world;
    size_t bytes = sizeof(b2World) + size_t(w.GetBodyCount()) * sizeof(b2Body) +
                   size_t(w.GetContactCount()) * sizeof(b2Contact) +
                   size_t(w.GetTreeHeight() > 0 ? w.GetProxyCount() * 2 : 0) * sizeof(b2TreeNode);
    for (b2Body* b = w.GetBodyList(); b; b = b->GetNext())
        for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext())
            bytes += sizeof(b2Fixture) + sizeof(b2PolygonShape) +
                     size_t(f->GetShape()->GetChildCount()) * sizeof(b2FixtureProxy);
    return bytes;
}

bool PhysicsWorld::LayersMeet(const Collider2D& a, const Collider2D& b) {
    return Layers::Collide(a.filterLayer_, b.filterLayer_);
}

void PhysicsWorld::Track(RigidBody2D& b) { impl_->bodies.push_back(&b); }

void PhysicsWorld::Untrack(RigidBody2D& b) {
    auto& v = impl_->bodies;
    v.erase(std::remove(v.begin(), v.end(), &b), v.end());
}

void PhysicsWorld::Track(Collider2D& c) { impl_->colliders.push_back(&c); }

void PhysicsWorld::Untrack(Collider2D& c) {
    auto& v = impl_->colliders;
    v.erase(std::remove(v.begin(), v.end(), &c), v.end());
}

void PhysicsWorld::ReleaseSceneParts() {
    auto ours = [&](Component* c) { return &c->scene() == &scene_; };
    std::erase_if(impl_->colliders, [&](Collider2D* c) {
        if (!ours(c)) return false;
        c->Forget();
        return true;
    });
    std::erase_if(impl_->bodies, [&](RigidBody2D* b) {
        if (!ours(b)) return false;
        b->Forget();
        return true;
    });
}

void PhysicsWorld::AdoptOrphans() {
    auto& orphans = Orphans();
    if (orphans.empty()) return;
    auto mine = std::stable_partition(orphans.begin(), orphans.end(),
                                      [&](const Ref<Component>& r) { return r && &r->scene() != &scene_; });
    std::vector<Ref<Component>> adopted(mine, orphans.end());
    orphans.erase(mine, orphans.end());
    // Bodies first, so that their colliders go onto them.
    for (auto& r : adopted)
        if (auto* b = dynamic_cast<RigidBody2D*>(r.get())) b->CreateBody();
    for (auto& r : adopted)
        if (auto* c = dynamic_cast<Collider2D*>(r.get()); c && c->live_) c->OnEnable();
}

// The step.

void PhysicsWorld::BeforeStep() {
    AdoptOrphans();
    for (RigidBody2D* b : impl_->bodies)
        if (!b->Idle()) b->SyncFromObject();
    // Index loop: a rebuild may make a body, which may rebuild others. A
    // resting object's colliders are looked at again when it wakes.
    for (size_t i = 0; i < impl_->colliders.size(); ++i)
        if (!impl_->colliders[i]->object().resting()) impl_->colliders[i]->CheckForChanges();
}

void PhysicsWorld::Step(float seconds) {
    if (!(seconds > 0)) return;
    impl_->world.SetGravity(ToB2(gravity));
    for (RigidBody2D* b : impl_->bodies)
        if (!b->Idle()) b->ApplyGlide(seconds);
    impl_->world.Step(seconds, kVelocityIterations, kPositionIterations);
}

void PhysicsWorld::AfterStep() {
    for (RigidBody2D* b : impl_->bodies)
        if (!b->Idle()) b->SyncToObject();
}

// Contact events.

namespace {

bool Live(const Collider2D* c) { return c && c->enabled && c->object().activeInHierarchy(); }

// The objects that hear about a collider's contacts: its own, and its body's.
int Listeners(Collider2D& c, Object* out[2]) {
    out[0] = &c.object();
    RigidBody2D* body = c.attachedRigidbody();
    if (body && &body->object() != out[0]) {
        out[1] = &body->object();
        return 2;
    }
    return 1;
}

// Calls `hook` on every enabled component of the listeners of `self`, until
// `self` is gone (destroyed, deactivated or switched off by a handler).
template <class Hook>
void Deliver(const Ref<Collider2D>& self, Hook&& hook) {
    if (!Live(self.get())) return;
    Object* listeners[2];
    int n = Listeners(*self, listeners);
    for (int k = 0; k < n; ++k) {
        Object* o = listeners[k];
        // Whatever a contact starts runs at once, far from the camera or not.
        if (o->resting()) o->scene().WakeFromRest(*o);
        for (size_t i = 0; i < o->components().size(); ++i) {
            if (!Live(self.get())) return;
            Component* c = o->components()[i].get();
            if (c->enabled) hook(*c);
        }
    }
}

void FillCollision(Collision2D& out, Collider2D& self, Collider2D& other, Vec2 normalTowardsSelf, const Vec2* points,
                   int pointCount, Vec2 selfVelocity, Vec2 otherVelocity) {
    out.collider = &other;
    out.otherCollider = &self;
    out.rigidbody = other.attachedRigidbody();
    out.gameObject = out.rigidbody ? &out.rigidbody->object() : &other.object();
    out.relativeVelocity = otherVelocity - selfVelocity;
    out.contacts.clear();
    for (int i = 0; i < pointCount; ++i) out.contacts.push_back({points[i], normalTowardsSelf});
}

}  // namespace

// A contact reaches both sides when both were there as it came up: a
// handler that removes its own object (a bullet, a pickup) does not hide
// the contact from the other side. A side removed before its turn, by the
// other side or by an earlier event, hears nothing. Removed objects stay in
// memory until the frame ends, so the colliders handed out stay readable.
void PhysicsWorld::DispatchContacts() {
    auto& events = impl_->dispatching;
    events.clear();
    std::swap(events, impl_->queued);
    Collision2D& toA = impl_->collision;
    Collision2D& toB = impl_->collisionB;
    for (BeginEvent& e : events) {
        if (!Live(e.a.get()) || !Live(e.b.get())) continue;
        Collider2D& a = *e.a;
        Collider2D& b = *e.b;
        if (e.trigger) {
            Deliver(e.a, [&](Component& c) { c.OnTriggerEnter2D(b); });
            Deliver(e.b, [&](Component& c) { c.OnTriggerEnter2D(a); });
            continue;
        }
        FillCollision(toA, a, b, -e.normal, e.points, e.pointCount, e.velocityA, e.velocityB);
        FillCollision(toB, b, a, e.normal, e.points, e.pointCount, e.velocityB, e.velocityA);
        Deliver(e.a, [&](Component& c) { c.OnCollisionEnter2D(toA); });
        Deliver(e.b, [&](Component& c) { c.OnCollisionEnter2D(toB); });
    }
    events.clear();
}

// Queries.

namespace {

bool Wanted(b2Fixture* f, Layers::Mask mask, bool includeTriggers) {
    if (!includeTriggers && f->IsSensor()) return false;
    Collider2D* c = ColliderOf(f);
    return c && (mask & Layers::Bit(c->object().layer())) != 0;
}

struct RayCallback : b2RayCastCallback {
    Layers::Mask mask;
    bool includeTriggers;
    b2Fixture* fixture = nullptr;
    b2Vec2 point, normal;
    float fraction = 1;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
        if (!Wanted(f, mask, includeTriggers)) return -1;  // look through it
        fixture = f;
        point = p;
        normal = n;
        fraction = frac;
        return frac;  // only nearer hits from now on
    }
};

// Visits every wanted fixture whose shape overlaps a circle, until the
// visitor returns false.
template <class Visit>
struct CircleQuery : b2QueryCallback {
    b2CircleShape circle;
    b2Transform at;
    Layers::Mask mask;
    bool includeTriggers;
    Visit visit;
    CircleQuery(Vec2 center, float radius, Layers::Mask m, bool triggers, Visit v)
        : mask(m), includeTriggers(triggers), visit(std::move(v)) {
        circle.m_radius = radius;
        at.Set(ToB2(center), 0);
    }
    bool ReportFixture(b2Fixture* f) override {
        if (!Wanted(f, mask, includeTriggers)) return true;
        const b2Transform& xf = f->GetBody()->GetTransform();
        for (int child = 0; child < f->GetShape()->GetChildCount(); ++child)
            if (b2TestOverlap(&circle, 0, f->GetShape(), child, at, xf)) return visit(ColliderOf(f));
        return true;
    }
    void Run(b2World& world) {
        b2AABB box;
        b2Vec2 r(circle.m_radius, circle.m_radius);
        box.lowerBound = at.p - r;
        box.upperBound = at.p + r;
        world.QueryAABB(this, box);
    }
};

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

RaycastHit2D PhysicsWorld::Raycast(Vec2 origin, Vec2 direction, float distance, Layers::Mask mask,
                                   bool includeTriggers) {
    RaycastHit2D hit;
    Vec2 dir = direction.Normalized();
    if (!Finite(origin) || !Finite(dir) || (dir.x == 0 && dir.y == 0) || !(distance > 0)) return hit;
    distance = std::min(distance, kLongestRay);
    RayCallback ray;
    ray.mask = mask;
    ray.includeTriggers = includeTriggers;
    impl_->world.RayCast(&ray, ToB2(origin), ToB2(origin + dir * distance));
    if (!ray.fixture) return hit;
    hit.collider = ColliderOf(ray.fixture);
    hit.point = FromB2(ray.point);
    hit.normal = FromB2(ray.normal);
    hit.distance = ray.fraction * distance;
    return hit;
}

size_t PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, std::vector<Collider2D*>& results, Layers::Mask mask,
                                      bool includeTriggers) {
    results.clear();
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return 0;
    auto collect = [&results](Collider2D* c) {
        results.push_back(c);
        return true;
    };
    CircleQuery<decltype(collect)> query(center, radius, mask, includeTriggers, collect);
    query.Run(impl_->world);
    return results.size();
}

std::vector<Collider2D*> PhysicsWorld::OverlapCircleAll(Vec2 center, float radius, Layers::Mask mask,
                                                        bool includeTriggers) {
    std::vector<Collider2D*> results;
    OverlapCircleAll(center, radius, results, mask, includeTriggers);
    return results;
}

Collider2D* PhysicsWorld::OverlapCircle(Vec2 center, float radius, Layers::Mask mask, bool includeTriggers) {
    if (!Finite(center) || !(radius >= 0) || !std::isfinite(radius)) return nullptr;
    Collider2D* found = nullptr;
    auto first = [&found](Collider2D* c) {
        found = c;
        return false;
    };
    CircleQuery<decltype(first)> query(center, radius, mask, includeTriggers, first);
    query.Run(impl_->world);
    return found;
}

}  // namespace engine
