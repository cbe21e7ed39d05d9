// A scene object: name, tag, layer, active flag, a place in the hierarchy, a
// transform (position, three angles, scale) and its components.
//
// Transform: local values are relative to the parent; world values fold in
// every ancestor. Rotation angles are degrees (see Math.h): 180 about y
// mirrors the object and its children left to right.
#pragma once

#include "engine/core/Component.h"
#include "engine/base.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;

class Object {
public:
    Object(Scene& scene, std::string name);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Scene& scene() const { return *scene_; }
    Lifetime& lifetime() { return lifetime_; }

    const std::string& name() const { return name_; }
    void SetName(std::string name);
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(const std::string& t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    // Activity: an object is active in the hierarchy when it and every
    // ancestor are active. Deactivating ends the routines of its behaviours.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // Marked objects survive scene loads (with their children).
    void KeepAcrossLoads() { keepAcrossLoads_ = true; }
    bool keptAcrossLoads() const { return keepAcrossLoads_; }
    bool destroyed() const { return destroyed_; }

    // Hierarchy.
    Object* parent() const { return parent_; }
    const std::vector<Object*>& children() const { return children_; }
    // Keeps the world transform unless told otherwise.
    void SetParent(Object* parent, bool keepWorldTransform = true);
    Object* FindChild(const std::string& name) const;  // direct children, by name
    // Last among its siblings: drawn over them (UI elements are drawn in
    // hierarchy order).
    void SetAsLastSibling();
    bool IsDescendantOf(const Object* ancestor) const;

    // Transform.
    Vec3 localPosition() const { return localPosition_; }
    Vec3 localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p);
    void SetLocalRotation(Vec3 degrees);
    void SetLocalScale(Vec3 s);
    Vec3 position() const;
    Vec3 rotation() const;  // world angles, each in [0, 360)
    void SetPosition(Vec3 p);
    void SetRotation(Vec3 degrees);
    Vec3 lossyScale() const;
    // World matrix (rotation and scale) and its application to points.
    Mat3 WorldLinear() const;
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec2 right() const;  // the local x axis in the world, projected on the plane

    // Components.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // This object and its descendants, depth first; active ones only unless asked.
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        auto all = GetComponentsInChildren<T>(includeInactive);
        return all.empty() ? nullptr : all.front();
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // GetComponent for look-ups made once per component of a busy object (a
    // collider finding its body among thousands of ground boxes): remembered
    // per type. Components are only ever added to an object, never taken off,
    // so a found one stays the first, and a miss only needs checking against
    // the components added since.
    template <class T>
    T* FirstComponent() const {
        FirstOfType* slot = nullptr;
        for (auto& s : firstOfType_)
            if (*s.type == typeid(T)) slot = &s;
        if (!slot) slot = &firstOfType_.emplace_back(FirstOfType{&typeid(T), nullptr, 0});
        for (; !slot->found && slot->checked < components_.size(); ++slot->checked)
            if (auto* t = dynamic_cast<T*>(components_[slot->checked].get())) slot->found = t;
        return static_cast<T*>(slot->found);
    }

    // Changes of the transform made by code; the physics layer reads and
    // clears this to move bodies that were teleported.
    uint32_t transformVersion() const { return transformVersion_; }

    // Resting: far from the camera, the object and its children cost next to
    // nothing (see Scene::SetActivityArea). Only placed level objects may
    // rest, and a designer mark keeps one running wherever it is.
    bool resting() const { return resting_; }
    bool mayRest() const { return mayRest_ && !alwaysRun_; }
    void SetMayRest(bool may) { mayRest_ = may; }
    bool alwaysRun() const { return alwaysRun_; }
    void SetAlwaysRun(bool always) { alwaysRun_ = always; }

private:
    friend class Scene;
    void Attach(std::unique_ptr<Component> c);
    void TouchTransform();
    void RefreshActiveInHierarchy();  // this object and its children, after a change
    void InvalidateWorld() const;     // cached world values of this object and its children
    const Mat3& LocalLinear() const;
    const Mat3& WorldRotationOnly() const;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    Scene* scene_;
    Lifetime lifetime_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;  // activeSelf of this object and of every ancestor, not destroyed
    bool keepAcrossLoads_ = false;
    bool destroyed_ = false;
    bool resting_ = false;
    bool mayRest_ = false;
    bool alwaysRun_ = false;
    double restingSince_ = 0;  // game time
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    Vec3 localPosition_{};
    Vec3 localRotation_{};
    Vec3 localScale_{1, 1, 1};
    uint32_t transformVersion_ = 0;
    // Cached matrices and world values, computed by the same steps as
    // without the cache: the results are the same to the last bit.
    mutable Mat3 localRotationOnly_;
    mutable Mat3 localLinear_;
    mutable Mat3 worldLinear_;
    mutable Mat3 worldRotationOnly_;
    mutable Vec3 worldPosition_;
    mutable bool localDirty_ = true;
    mutable bool worldLinearValid_ = false;
    mutable bool worldRotationValid_ = false;
    mutable bool worldPositionValid_ = false;
    uint64_t serial_ = 0;  // creation order within the scene
    std::vector<std::unique_ptr<Component>> components_;
    struct FirstOfType {
        const std::type_info* type;
        Component* found;
        size_t checked;
    };
    mutable std::vector<FirstOfType> firstOfType_;
};

}  // namespace engine
