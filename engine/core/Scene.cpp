/*
 * Owns a scene's objects and drives their components from waking to freeing. Wake calls Awake and
 * OnEnable and queues components; RunStarts calls Start and enlists them in the sorted lists that
 * the fixed, update and late passes walk. Destroying ends an object at once but moves its memory
 * to a graveyard, so raw pointers held by a running pass stay valid until FreeDestroyed. Objects
 * far from the activity area rest: some components leave the lists and rejoin on waking. Objects
 * kept across loads are handed over by ReleaseKept and Adopt.
 */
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
    // Routine frames go while the destroyed objects still have their memory, since a frame may
    // refer to its owner.
    routines_.reset();
    graveyard_.clear();
    owned_.clear();
    physics_.reset();
}

Object& Scene::CreateObject(std::string name, Object* parent) {
    owned_.push_back(std::make_unique<Object>(*this, std::move(name)));
    Object& o = *owned_.back();
    // Serials only grow, so appending keeps objects_ and the tag's list in creation order.
    o.serial_ = nextSerial_++;
    objects_.push_back(&o);
    IndexTag(o);
    if (parent) o.SetParent(parent, false);
    return o;
}

Object* Scene::Instantiate(const Template& t, Vec3 position, Vec3 rotation, Object* parent) {
    if (!t.valid()) return nullptr;
    // While this is above zero, Wake and WakeComponent do nothing, so no part wakes before the
    // copy is complete. A counter lets builds nest.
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

// Hooks run while the object still counts as live; only then is it marked, unlinked and moved to
// the graveyard. Components that never woke get neither OnDisable nor OnDestroy.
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
    o->activeInHierarchy_ = false;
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
    // Goes in before the first later-made object: with serials 2, 5 and 9 in the list, object 7
    // lands between 5 and 9.
    auto pos = std::find_if(v.begin(), v.end(), [&](Object* x) { return x->serial_ > o.serial_; });
    v.insert(pos, &o);
}

// Also serves reactivation: a component that has already awoken gets OnEnable again, but not
// Awake. Parents wake before their children.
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

// The pointer holds until values are set again for the same class, which replaces the stored JSON.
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

// Ends the routines for good; activating the object again does not continue them. Children
// switched off themselves were inactive already, so they are passed over and get no second
// OnDisable.
void Scene::OnDeactivated(Object& o) {
    for (auto& c : o.components_) {
        if (c->awoken_) c->OnDisable();
        routines_->StopAll(c.get());
    }
    for (auto* child : o.children_)
        if (child->activeSelf()) OnDeactivated(*child);
}

void Scene::WakeAll() {
    // Set first, so that objects instantiated by an Awake wake on their own; the copied list of
    // roots does not include them.
    started_ = true;
    auto roots = RootObjects();
    for (auto* o : roots)
        if (!o->destroyed()) Wake(*o);
}

// Works in batches: what a Start queues goes into the next batch of the same call. Components of
// inactive objects are put back, and the loop ends when only those or dead references remain, as
// it would otherwise spin for ever.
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
            // Started while its object rests, a component that rests at distance is not enlisted
            // now; waking the object does that.
            if (c->object().resting()) c->dormant_ = c->atDistance() == AtDistance::Rest;
            c->Start();
            if (!c->object().destroyed()) Enlist(*c);
        }
        if (std::all_of(pendingStart_.begin(), pendingStart_.end(),
                        [](auto& r) { return !r.get() || !r->object().activeInHierarchy(); }))
            break;
    }
}

// The frame passes.

void Scene::Enlist(Component& c) {
    if (c.dormant_) return;
    auto insert = [&](PassList& list, uint8_t pass) {
        // The listed_ bit keeps a component from being in the same list twice.
        if ((c.lacks_ & pass) || (c.listed_ & pass)) return;
        c.listed_ |= pass;
        auto& v = list.items;
        const uint64_t serial = c.object_->serial_;
        // Orders by object serial, then by the component's order in the object: (5, 2) goes after
        // (5, 1) and before (8, 0). The binary search below relies on this order.
        auto before = [&](const Component* x) {
            return x->object_->serial_ < serial || (x->object_->serial_ == serial && x->order_ < c.order_);
        };
        if (v.empty() || before(v.back())) {
            v.push_back(&c);
            return;
        }
        auto at = std::partition_point(v.begin(), v.end(), before);
        v.insert(at, &c);
    };
    // Indexes arrays of four lists, so the group's value must be 0 to 3.
    const auto group = static_cast<size_t>(c.updateGroup());
    insert(fixedPass_, Component::kFixedPass);
    insert(updatePass_[group], Component::kUpdatePass);
    insert(latePass_[group], Component::kLatePass);
}

void Scene::Compact(PassList& list, uint8_t pass, bool dropDestroyed) {
    std::erase_if(list.items, [&](Component* c) {
        bool drop = (c->lacks_ & pass) || c->dormant_ || (dropDestroyed && c->object_->destroyed());
        // With the bit cleared, Enlist can add the component again when it wakes.
        if (drop) c->listed_ &= static_cast<uint8_t>(~pass);
        return drop;
    });
    list.stale = false;
}

// Components started before the pass, in creation order. Nothing joins a
// list while it runs: components start, and resting objects wake, only
// between passes.
template <class F>
void Scene::RunPass(PassList& list, uint8_t pass, F&& f) {
    auto& items = list.items;
    for (size_t i = 0; i < items.size(); ++i) {
        Component* c = items[i];
        if (c->dormant_) {
            // Only noted here, since erasing now would shift the items still to be visited.
            list.stale = true;
            continue;
        }
        if (!c->enabled || !c->object_->activeInHierarchy()) continue;
        f(*c);
        // Checked after the call because the bit may be set during it; the component then leaves
        // the list after this pass.
        if (c->lacks_ & pass) list.stale = true;
    }
    if (list.stale) Compact(list, pass, false);
}

void Scene::RunFixedUpdates() {
    RunStarts();
    RunPass(fixedPass_, Component::kFixedPass, [](Component& c) { c.FixedUpdate(); });
}

// Behaviours first; then the engine's parts, group by group, each group in
// creation order.
void Scene::RunUpdates() {
    RunStarts();
    for (auto& list : updatePass_) RunPass(list, Component::kUpdatePass, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdates() {
    // No RunStarts here: a component made during the updates is not enlisted, and so gets no
    // LateUpdate, before its Start.
    for (auto& list : latePass_) RunPass(list, Component::kLatePass, [](Component& c) { c.LateUpdate(); });
}

// Activity by distance.

void Scene::SetActivityArea(std::optional<ViewBox> view) {
    activityArea_ = view;
    // A view of 32 by 18 gives a margin of 32; one of 16 by 9 gives the minimum, 20. Without a
    // view the last margin stays.
    if (view) restMargin_ = std::max({view->width(), view->height(), kMinRestMargin});
}

void Scene::LetRest(Object& root) {
    if (root.mayRest_) return;
    root.mayRest_ = true;
    restCandidates_.push_back(&root);
}

// Components that do not rest at distance keep running, but they too are told through OnRestBegin.
// A child already resting keeps its own start time.
void Scene::Rest(Object& o, double now) {
    if (o.resting_) return;
    o.resting_ = true;
    o.restingSince_ = now;
    if (o.mayRest_) ++restingCount_;  // counts the roots let rest
    for (auto& c : o.components_) {
        if (c->atDistance() == AtDistance::Rest) c->dormant_ = true;
        c->OnRestBegin();
    }
    for (auto* child : o.children_) Rest(*child, now);
}

void Scene::Wake(Object& o, double restedSeconds) {
    if (!o.resting_) return;
    o.resting_ = false;
    if (o.mayRest_) --restingCount_;
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        // Must come before Enlist, which refuses dormant components. Those not yet started are
        // left to RunStarts.
        c->dormant_ = false;
        if (c->started_) Enlist(*c);
        c->OnRestEnd(restedSeconds);
        if (o.destroyed()) return;
    }
    auto children = o.children_;
    for (auto* child : children) Wake(*child, restedSeconds);
}

// Climbs to the topmost ancestor in an unbroken line of resting ones, so that the whole group
// wakes together.
void Scene::WakeFromRest(Object& o) {
    Object* root = &o;
    while (root->parent_ && root->parent_->resting_) root = root->parent_;
    if (root->resting_) Wake(*root, Time::time() - root->restingSince_);
}

void Scene::UpdateActivity() {
    const double now = Time::time();
    if (!activityArea_) {
        if (restingCount_ == 0) return;
        for (Object* o : restCandidates_) Wake(*o, now - o->restingSince_);
        return;
    }
    // A little farther out to go to rest than to wake: an object at the
    // edge does not toggle every frame.
    constexpr float kHysteresis = 2;
    const ViewBox& view = *activityArea_;
    // With a view from x = 0 to 32 and a margin of 32, an object goes to rest left of -34 and
    // wakes from -32 on; in between it keeps its state.
    const float wake = restMargin_, rest = restMargin_ + kHysteresis;
    for (size_t i = 0; i < restCandidates_.size(); ++i) {
        Object* o = restCandidates_[i];
        if (o->destroyed_) continue;
        Vec2 p = o->position().xy();
        auto outside = [&](float by) {
            return p.x < view.min.x - by || p.x > view.max.x + by || p.y < view.min.y - by || p.y > view.max.y + by;
        };
        if (!o->resting_) {
            // An object that may no longer rest is woken wherever it is.
            if (o->mayRest() && outside(rest)) Rest(*o, now);
        } else if (!o->mayRest() || !outside(wake)) {
            Wake(*o, now - o->restingSince_);
        }
    }
}

void Scene::RunDelayedDestroys() {
    double now = Time::time();
    // Taken out first, because the hooks run by DestroyNow may queue new delayed destroys.
    auto due = delayed_;
    delayed_.clear();
    for (auto& d : due) {
        if (!d.object) continue;
        if (now + 1e-9 >= d.at) DestroyNow(d.object.get());
        else delayed_.push_back(d);
    }
}

// Call it only between passes: it erases list items and frees objects that a running pass may
// still be using.
void Scene::FreeDestroyed() {
    if (graveyard_.empty()) return;
    // The lists must not outlive what they point to.
    Compact(fixedPass_, Component::kFixedPass, true);
    for (auto& list : updatePass_) Compact(list, Component::kUpdatePass, true);
    for (auto& list : latePass_) Compact(list, Component::kLatePass, true);
    std::erase_if(restCandidates_, [this](Object* o) {
        if (!o->destroyed_) return false;
        // Keeps the count true for objects destroyed at rest; UpdateActivity skips its waking loop
        // when it is zero.
        if (o->resting_) --restingCount_;
        return true;
    });
    graveyard_.clear();
}

static void CollectSubtree(Object* o, std::vector<Object*>& out) {
    out.push_back(o);
    for (auto* c : o->children()) CollectSubtree(c, out);
}

// Passes on ownership without calling OnDisable or OnDestroy, but stops the routines, which belong
// to this scene's scheduler. Parents come before their children, so adopting in this order gives
// them the lower serials.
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
    o->serial_ = nextSerial_++;  // made after everything of this scene, as it stands in objects_
    objects_.push_back(o.get());
    IndexTag(*o);
    for (auto& c : o->components_) {
        // The bits describe the lists of the former scene. The new serial is set above because
        // Enlist sorts by it.
        c->listed_ = 0;
        if (c->started_) Enlist(*c);
    }
    owned_.push_back(std::move(o));
}

}  // namespace engine
