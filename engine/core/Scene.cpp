#include "engine/core/Scene.h"

#include "engine/core/FieldsIO.h"
#include "engine/physics.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/base.h"
#include "engine/core/Tween.h"

#include <algorithm>

namespace engine {

Scene::Scene(Game* game, std::string name, int buildIndex)
    : game_(game),
      name_(std::move(name)),
      buildIndex_(buildIndex),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      routines_(std::make_unique<RoutineScheduler>()),
      tweens_(std::make_unique<TweenSet>()) {}

Scene::~Scene() {
    physics_->ReleaseSceneParts();
    for (auto* o : RootObjects()) DestroyNow(o);
    routines_.reset();
    graveyard_.clear();
    owned_.clear();
    physics_.reset();
}

Object& Scene::CreateObject(std::string name, Object* parent) {
    owned_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *owned_.back();
    o.serial_ = nextSerial_++;
    objects_.push_back(&o);
    IndexTag(o);
    if (parent) o.SetParent(parent, false);
    return o;
}

Object* Scene::Instantiate(const Template& t, Vec3 position, Vec3 rotation, Object* parent) {
    if (!t.valid()) return nullptr;
    ++building_;
    Object& root = t.Build(*this);
    --building_;
    // Template values first, then what this scene sets for the classes;
    // the caller may then set the copy's own values before it wakes.
    std::vector<Component*> parts = root.GetComponentsInChildren<Component>(true);
    for (auto* c : parts) ApplyClassDefaults(*c);
    if (parent) root.SetParent(parent, false);
    root.SetPosition(position);
    root.SetRotation(rotation);
    if (started_ && root.activeInHierarchy()) Wake(root);
    return &root;
}

void Scene::Destroy(Object* o, double delaySeconds) {
    if (!o || o->destroyed()) return;
    if (delaySeconds > 0) {
        delayed_.push_back({Ref<Object>(o), Time::time() + delaySeconds});
        return;
    }
    DestroyNow(o);
}

void Scene::DestroyNow(Object* o) {
    // Children first, so that every component sees its parent still alive.
    auto children = o->children_;
    for (auto* c : children) DestroyNow(c);
    bool wasActive = o->activeInHierarchy();
    for (auto& c : o->components_) {
        if (wasActive && c->awoken_) c->OnDisable();
        if (c->awoken_) c->OnDestroy();
        routines_->StopAll(c.get());
        c->lifetime_.End();
    }
    o->destroyed_ = true;
    o->lifetime_.End();
    UnindexTag(*o, o->tag_);
    if (o->parent_) {
        auto& s = o->parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), o), s.end());
        o->parent_ = nullptr;
    }
    objects_.erase(std::remove(objects_.begin(), objects_.end(), o), objects_.end());
    auto it = std::find_if(owned_.begin(), owned_.end(), [&](auto& p) { return p.get() == o; });
    if (it != owned_.end()) {
        graveyard_.push_back(std::move(*it));
        owned_.erase(it);
    }
}

Object* Scene::Find(const std::string& name) const {
    for (auto* o : objects_)
        if (o->name() == name && o->activeInHierarchy()) return o;
    return nullptr;
}

Object* Scene::FindWithTag(const std::string& tag) const {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return nullptr;
    for (auto* o : it->second)
        if (o->activeInHierarchy()) return o;
    return nullptr;
}

std::vector<Object*> Scene::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<Object*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (auto* o : it->second)
        if (o->activeInHierarchy()) out.push_back(o);
    return out;
}

std::vector<Object*> Scene::RootObjects() const {
    std::vector<Object*> roots;
    for (auto* o : objects_)
        if (!o->parent()) roots.push_back(o);
    return roots;
}

void Scene::IndexTag(Object& o) { byTag_[o.tag_].push_back(&o); }

void Scene::UnindexTag(Object& o, const std::string& tag) {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), &o), v.end());
}

void Scene::OnTagChanged(Object& o, const std::string& oldTag) {
    UnindexTag(o, oldTag);
    // Keep creation order within a tag, so look-ups are stable.
    auto& v = byTag_[o.tag_];
    auto pos = std::find_if(v.begin(), v.end(), [&](Object* x) { return x->serial_ > o.serial_; });
    v.insert(pos, &o);
}

void Scene::Wake(Object& o) {
    if (building_ > 0 || !o.activeInHierarchy()) return;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
            if (o.destroyed() || !o.activeInHierarchy()) return;
            pendingStart_.push_back(Ref<Component>(c));
        }
        c->OnEnable();
        if (o.destroyed() || !o.activeInHierarchy()) return;
    }
    auto children = o.children_;
    for (auto* child : children)
        if (!child->destroyed()) Wake(*child);
}

void Scene::SetClassDefaults(const std::string& className, nlohmann::json properties) {
    classDefaults_[className] = std::make_unique<const nlohmann::json>(std::move(properties));
}

const nlohmann::json* Scene::ClassDefaults(const std::string& className) const {
    auto it = classDefaults_.find(className);
    return it == classDefaults_.end() ? nullptr : it->second.get();
}

void Scene::ApplyClassDefaults(Component& c) {
    if (classDefaults_.empty()) return;
    if (auto* props = ClassDefaults(c.TypeName())) {
        PropertyFieldSetter setter(*props, this);
        c.Fields(setter);
    }
}

void Scene::ApplyClassDefaultsTo(Object& root) {
    if (classDefaults_.empty()) return;
    for (auto* c : root.GetComponentsInChildren<Component>(true)) ApplyClassDefaults(*c);
}

void Scene::WakeComponent(Component& c) {
    if (building_ > 0 || c.awoken_ || !c.object().activeInHierarchy()) return;
    ApplyClassDefaults(c);
    c.awoken_ = true;
    c.Awake();
    pendingStart_.push_back(Ref<Component>(&c));
    c.OnEnable();
}

void Scene::OnActivated(Object& o) {
    if (started_) Wake(o);
}

void Scene::OnDeactivated(Object& o) {
    for (auto& c : o.components_) {
        if (c->awoken_) c->OnDisable();
        routines_->StopAll(c.get());
    }
    for (auto* child : o.children_)
        if (child->activeSelf()) OnDeactivated(*child);
}

void Scene::WakeAll() {
    started_ = true;
    auto roots = RootObjects();
    for (auto* o : roots)
        if (!o->destroyed()) Wake(*o);
}

void Scene::RunStarts() {
    // Starting may create objects whose components must start too.
    while (!pendingStart_.empty()) {
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (auto& ref : batch) {
            Component* c = ref.get();
            if (!c || c->started_) continue;
            if (!c->object().activeInHierarchy()) {
                pendingStart_.push_back(ref);  // starts when it is next active
                continue;
            }
            c->started_ = true;
            c->Start();
        }
        if (std::all_of(pendingStart_.begin(), pendingStart_.end(),
                        [](auto& r) { return !r.get() || !r->object().activeInHierarchy(); }))
            break;
    }
}

template <class F>
void Scene::ForEachLiveComponent(F&& f) {
    auto snapshot = objects_;
    for (auto* o : snapshot) {
        if (o->destroyed() || !o->activeInHierarchy()) continue;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (!c->enabled || !c->started_) continue;
            f(*c);
            if (o->destroyed() || !o->activeInHierarchy()) break;
        }
    }
}

void Scene::RunFixedUpdates() {
    RunStarts();
    ForEachLiveComponent([](Component& c) { c.FixedUpdate(); });
}

template <class F>
void Scene::ForEachLiveComponentInGroupOrder(F&& f) {
    static_assert(static_cast<size_t>(UpdateGroup::Camera) == 3, "one bucket per engine group");
    // Behaviours now; the engine's parts collected by group, each group in
    // the order its parts were met, and run after them. Buckets rather than a
    // sort: this runs twice a frame over every component.
    for (auto& group : engineParts_) group.clear();
    ForEachLiveComponent([&](Component& c) {
        const UpdateGroup g = c.updateGroup();
        if (g == UpdateGroup::Behaviour) f(c);
        else engineParts_[static_cast<size_t>(g) - 1].push_back(&c);
    });
    // A behaviour may have switched off or destroyed a part's object (which
    // is freed only after the frame), or the part itself.
    for (auto& group : engineParts_)
        for (Component* c : group)
            if (!c->object().destroyed() && c->object().activeInHierarchy() && c->enabled) f(*c);
}

void Scene::RunUpdates() {
    RunStarts();
    ForEachLiveComponentInGroupOrder([](Component& c) { c.Update(); });
}

void Scene::RunLateUpdates() {
    ForEachLiveComponentInGroupOrder([](Component& c) { c.LateUpdate(); });
}

void Scene::RunDelayedDestroys() {
    double now = Time::time();
    auto due = delayed_;
    delayed_.clear();
    for (auto& d : due) {
        if (!d.object) continue;
        if (now + 1e-9 >= d.at) DestroyNow(d.object.get());
        else delayed_.push_back(d);
    }
}

void Scene::FreeDestroyed() { graveyard_.clear(); }

static void CollectSubtree(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (auto* c : o->children()) CollectSubtree(c, out);
}

std::vector<std::unique_ptr<Object>> Scene::ReleaseKept() {
    std::vector<Object*> kept;
    for (auto* o : RootObjects())
        if (o->keptAcrossLoads()) CollectSubtree(o, kept);
    std::vector<std::unique_ptr<Object>> out;
    for (auto* o : kept) {
        auto it = std::find_if(owned_.begin(), owned_.end(), [&](auto& p) { return p.get() == o; });
        if (it == owned_.end()) continue;
        UnindexTag(*o, o->tag_);
        objects_.erase(std::remove(objects_.begin(), objects_.end(), o), objects_.end());
        for (auto& c : o->components_) routines_->StopAll(c.get());
        out.push_back(std::move(*it));
        owned_.erase(it);
    }
    return out;
}

void Scene::Adopt(std::unique_ptr<Object> o) {
    o->scene_ = this;
    objects_.push_back(o.get());
    IndexTag(*o);
    owned_.push_back(std::move(o));
}

}  // namespace engine
