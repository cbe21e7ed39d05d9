/*
 * Keeps an object's place in the hierarchy, its active state and its transform. Only local
 * position, angles and scale are stored as the truth; world values are worked out on demand
 * through the parents and cached. Whatever changes a local value must therefore end in
 * TouchTransform, which drops the caches of the whole subtree. Activity works the other way round:
 * it is pushed down to the children at once, and the scene is told afterwards.
 */
#include "engine/core/Object.h"

#include "engine/core/Scene.h"

#include <algorithm>

namespace engine {

Object::Object(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Object::~Object() = default;

void Object::SetName(std::string name) { name_ = std::move(name); }

void Object::SetTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    // The scene gets the old tag separately because the object already carries the new one. A
    // destroyed object changes its tag without telling the scene.
    if (!destroyed_) scene_->OnTagChanged(*this, old);
}

void Object::RefreshActiveInHierarchy() {
    // Reads the parent's cached flag, so the parent must be up to date first; the recursion sets
    // each object before its children.
    bool now = activeSelf_ && !destroyed_ && (!parent_ || parent_->activeInHierarchy_);
    activeInHierarchy_ = now;
    for (auto* c : children_) c->RefreshActiveInHierarchy();
}

void Object::SetActive(bool active) {
    if (active == activeSelf_ || destroyed_) return;
    bool parentActive = !parent_ || parent_->activeInHierarchy();
    activeSelf_ = active;
    // Flags are refreshed through the subtree before the scene is told, so its handlers see the
    // new state. Under an inactive parent only activeSelf_ changes.
    RefreshActiveInHierarchy();
    if (!parentActive) return;  // nothing changes in the hierarchy
    if (active) scene_->OnActivated(*this);
    else scene_->OnDeactivated(*this);
}

void Object::SetParent(Object* parent, bool keepWorldTransform) {
    // Parenting to itself or to a descendant would close a loop, and the walks up and down the
    // hierarchy would never end.
    if (parent == parent_ || parent == this || (parent && parent->IsDescendantOf(this))) return;
    // Read before the move, since these values are computed through the old parent.
    Vec3 worldPos = position();
    Vec3 worldRot = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    RefreshActiveInHierarchy();
    InvalidateWorld();
    if (keepWorldTransform) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
        auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        // A world scale of 2 under a parent scaled by 4 becomes a local 0.5. Where the parent's
        // scale is nearly zero, the world value is kept instead of dividing.
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        localDirty_ = true;
        InvalidateWorld();
    }
    TouchTransform();
}

void Object::SetAsLastSibling() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
}

Object* Object::FindChild(const std::string& name) const {
    for (auto* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

bool Object::IsDescendantOf(const Object* ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

// The version rises on this object only: children move with it in the world, but their own
// versions stay as they were.
void Object::TouchTransform() {
    ++transformVersion_;
    InvalidateWorld();
}

// Every child's cache goes, whatever this object's own: a child's world
// position is computed through the parents' local values, not their caches.
void Object::InvalidateWorld() const {
    worldLinearValid_ = worldRotationValid_ = worldPositionValid_ = false;
    for (auto* c : children_) c->InvalidateWorld();
}

const Mat3& Object::LocalLinear() const {
    if (localDirty_) {
        localRotationOnly_ = Mat3::FromEuler(localRotation_);
        // Scale is applied first, then rotation. The rotation is also kept by itself, because
        // WorldRotationOnly needs it without scale.
        localLinear_ = localRotationOnly_ * Mat3::Scale(localScale_);
        localDirty_ = false;
    }
    return localLinear_;
}

void Object::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    TouchTransform();
}
void Object::SetLocalRotation(Vec3 d) {
    localRotation_ = {WrapDegrees(d.x), WrapDegrees(d.y), WrapDegrees(d.z)};
    // Only rotation and scale enter the local matrix, which is why SetLocalPosition leaves this
    // flag alone.
    localDirty_ = true;
    TouchTransform();
}
void Object::SetLocalScale(Vec3 s) {
    localScale_ = s;
    localDirty_ = true;
    TouchTransform();
}

Mat3 Object::WorldLinear() const {
    if (!worldLinearValid_) {
        worldLinear_ = parent_ ? parent_->WorldLinear() * LocalLinear() : LocalLinear();
        worldLinearValid_ = true;
    }
    return worldLinear_;
}

Vec3 Object::position() const {
    if (!worldPositionValid_) {
        worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        worldPositionValid_ = true;
    }
    return worldPosition_;
}

Vec3 Object::rotation() const {
    // Without a parent the stored angles are returned as they are; a trip through a matrix could
    // give different angles for the same rotation.
    if (!parent_) return localRotation_;
    return WorldRotationOnly().ToEuler();
}

void Object::SetPosition(Vec3 p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    TouchTransform();
}

void Object::SetRotation(Vec3 d) {
    if (!parent_) {
        SetLocalRotation(d);
        return;
    }
    // World rotation is parent times local, so local is the parent's inverse times world. The
    // transpose is that inverse only because the matrix holds no scale.
    Mat3 local = parent_->WorldRotationOnly().Transposed() * Mat3::FromEuler(d);
    SetLocalRotation(local.ToEuler());
}

// Multiplies axis by axis and ignores rotation, so it can differ from WorldLinear. A child turned
// 90 degrees about z under a parent scaled (2, 1, 1) still reports 2 on x, though its x axis lies
// along the parent's unscaled y.
Vec3 Object::lossyScale() const {
    Vec3 s = localScale_;
    for (const Object* o = parent_; o; o = o->parent_)
        s = {s.x * o->localScale_.x, s.y * o->localScale_.y, s.z * o->localScale_.z};
    return s;
}

Vec3 Object::TransformPoint(Vec3 local) const {
    // With scale 2, no rotation and position (10, 0, 0), the local point (1, 0, 0) becomes (12, 0,
    // 0).
    Vec3 inParent = LocalLinear() * local + localPosition_;
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Object::InverseTransformPoint(Vec3 world) const {
    // Undoes TransformPoint in reverse order, outermost ancestor first: 12 less 10 is 2, divided
    // by scale 2 gives 1 again.
    Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    return LocalLinear().Inverse() * (inParent - localPosition_);
}

const Mat3& Object::WorldRotationOnly() const {
    if (!worldRotationValid_) {
        // Called for its side effect: it refreshes localRotationOnly_, which is read next.
        LocalLinear();
        worldRotationOnly_ = parent_ ? parent_->WorldRotationOnly() * localRotationOnly_ : localRotationOnly_;
        worldRotationValid_ = true;
    }
    return worldRotationOnly_;
}

Vec2 Object::right() const {
    // Scale plays no part, so a negative x scale does not flip the result, while 180 degrees about
    // y gives (-1, 0).
    Vec3 r = WorldRotationOnly() * Vec3{1, 0, 0};
    return Vec2{r.x, r.y}.Normalized();
}

void Object::Attach(std::unique_ptr<Component> c) {
    c->object_ = this;
    c->order_ = static_cast<uint32_t>(components_.size());
    // Taken before the move empties `c`. It stays valid when the vector grows, since only the
    // owning pointers are moved.
    Component* raw = c.get();
    components_.push_back(std::move(c));
    // Added to a live object of a running scene: it wakes at once.
    if (scene_->started()) scene_->WakeComponent(*raw);
}

// Component and Behaviour.

Scene& Component::scene() const { return object_->scene(); }

bool Component::IsActiveAndEnabled() const { return enabled && object_->activeInHierarchy(); }

}  // namespace engine
