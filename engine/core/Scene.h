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
#include <optional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Game;
class PhysicsWorld;
class RoutineScheduler;
class TweenSet;

// A box in the world (units; min is the bottom-left corner): what a camera shows.
struct ViewBox {
    Vec2 min, max;
    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
};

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

    // Activity by distance. Objects let rest (placed level objects, see
    // LetRest) rest while they are farther than `restMargin()` outside the
    // area (the camera's view), and wake when they come back within it;
    // objects marked always-run never rest. With no area, nothing rests.
    void SetActivityArea(std::optional<ViewBox> view);
    const std::optional<ViewBox>& activityArea() const { return activityArea_; }
    // How far outside the view a resting object is at least: a screen, and
    // never less than kMinRestMargin units. A behaviour whose reach is
    // shorter cannot see what is on screen while it rests.
    float restMargin() const { return restMargin_; }
    static constexpr float kMinRestMargin = 20;
    void LetRest(Object& root);
    // Wakes a resting object (and its children) until the next activity check.
    void WakeFromRest(Object& o);
    size_t restingCount() const { return restingCount_; }

    // Driven by the game loop.
    void WakeAll();  // after loading: Awake of everything active
    void UpdateActivity();  // at the start of a frame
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
    // The components that have a frame pass's hook, started and not resting,
    // in the order their objects and components were made.
    struct PassList {
        std::vector<Component*> items;
        bool stale = false;  // holds components to drop
    };
    void Enlist(Component& c);
    void Compact(PassList& list, uint8_t pass, bool dropDestroyed);
    template <class F>
    void RunPass(PassList& list, uint8_t pass, F&& f);
    void Rest(Object& o, double now);
    void Wake(Object& o, double restedSeconds);

    Game* game_;
    std::string name_;
    int buildIndex_;
    bool started_ = false;
    int building_ = 0;
    uint64_t nextSerial_ = 1;  // > 0 while a template builds: its parts wake together
    std::vector<Ref<Component>> pendingStart_;
    std::vector<std::unique_ptr<Object>> owned_;
    std::vector<Object*> objects_;  // live objects in creation order
    PassList fixedPass_;
    std::array<PassList, 4> updatePass_, latePass_;  // by UpdateGroup
    std::vector<Object*> restCandidates_;
    std::optional<ViewBox> activityArea_;
    float restMargin_ = kMinRestMargin;
    size_t restingCount_ = 0;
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
