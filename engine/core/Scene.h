// A scene: the objects of one level or menu, with its physics world, timed
// routines and tweens. The game owns one active scene at a time (Game.h).
//
// Look-ups by name and by tag return active objects only. Tags are indexed,
// so FindGameObjectsWithTag is cheap enough to call every frame.
#pragma once

#include "engine/base.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Game;
class PhysicsWorld;
class RoutineScheduler;
class TweenSet;

class Scene {
public:
    Scene(Game* game, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Game* game() const { return game_; }

    // Creation. A created object is awake once it is active and the scene
    // has been started (objects made while loading wake together).
    Object& CreateObject(std::string name, Object* parent = nullptr);
    // Builds a copy of the template at a world point and rotation.
    Object* Instantiate(const Template& t, Vec3 position, Vec3 rotation = {}, Object* parent = nullptr);
    // Removes the object and its children: at once (look-ups and references
    // no longer see it; memory is freed after the current step) or after a
    // delay in game seconds.
    void Destroy(Object* object, double delaySeconds = 0);

    // Look-ups (active objects only).
    Object* Find(const std::string& name) const;
    Object* FindWithTag(const std::string& tag) const;
    std::vector<Object*> FindGameObjectsWithTag(const std::string& tag) const;
    // The component on the active object of that name, or null.
    template <class T>
    T* FindComponentOn(const std::string& objectName) const {
        Object* o = Find(objectName);
        return o ? o->GetComponent<T>() : nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> out;
        for (auto* o : objects_)
            if (o->activeInHierarchy())
                for (auto* c : o->GetComponents<T>()) out.push_back(c);
        return out;
    }
    // Every live object, in creation order (inactive ones included).
    const std::vector<Object*>& objects() const { return objects_; }
    std::vector<Object*> RootObjects() const;

    // Field values that every component of a class gets before it wakes in
    // this scene (a level tuning its character, say): {field: value}.
    void SetClassDefaults(const std::string& className, nlohmann::json properties);
    const nlohmann::json* ClassDefaults(const std::string& className) const;
    // Gives the class values to every component of `root` and its children,
    // active or not: for objects made before the values were set, or made
    // without a template (a level's standard objects).
    void ApplyClassDefaultsTo(Object& root);

    PhysicsWorld& physics() { return *physics_; }
    RoutineScheduler& routines() { return *routines_; }
    TweenSet& tweens() { return *tweens_; }

    // Driven by the game loop.
    void WakeAll();  // after loading: Awake of everything active
    void RunStarts();
    void RunFixedUpdates();
    void RunUpdates();
    void RunLateUpdates();
    void RunDelayedDestroys();
    void FreeDestroyed();
    // Moves an object kept across loads into this scene.
    void Adopt(std::unique_ptr<Object> root);
    std::vector<std::unique_ptr<Object>> ReleaseKept();

    // Used by Object.
    void OnTagChanged(Object& o, const std::string& oldTag);
    void OnActivated(Object& o);
    void OnDeactivated(Object& o);
    void Wake(Object& o);
    void WakeComponent(Component& c);  // one component added to a live object
    bool started() const { return started_; }

private:
    void DestroyNow(Object* o);
    void ApplyClassDefaults(Component& c);
    void IndexTag(Object& o);
    void UnindexTag(Object& o, const std::string& tag);
    template <class F>
    void ForEachLiveComponent(F&& f);
    template <class F>
    void ForEachLiveComponentInGroupOrder(F&& f);

    Game* game_;
    std::string name_;
    int buildIndex_;
    bool started_ = false;
    int building_ = 0;
    uint64_t nextSerial_ = 1;  // > 0 while a template builds: its parts wake together
    std::vector<Ref<Component>> pendingStart_;
    std::vector<std::unique_ptr<Object>> owned_;
    std::vector<Object*> objects_;  // live objects in creation order
    // Scratch of the frame passes: the engine's parts by group, in update order.
    std::array<std::vector<Component*>, 3> engineParts_;
    std::unordered_map<std::string, std::vector<Object*>> byTag_;
    std::vector<std::unique_ptr<Object>> graveyard_;  // destroyed, freed after the step
    struct Delayed {
        Ref<Object> object;
        double at;
    };
    std::vector<Delayed> delayed_;
    // Held by pointer so that this header needs only the JSON library's declarations.
    std::map<std::string, std::unique_ptr<const nlohmann::json>> classDefaults_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenSet> tweens_;
};

}  // namespace engine
