// Components live on objects. Behaviours are components with the engine's
// hooks and timed routines; engine parts (bodies, colliders, sprites, labels,
// animation state machines, sound sources) are components too.
#pragma once

#include "engine/core/Fields.h"
#include "engine/base.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <string>

namespace engine {

class Object;
class Scene;
class Collider2D;
struct Collision2D;

// When a component's frame work runs, within each of the two frame passes
// (Update, then LateUpdate): the game's behaviours first, in the order their
// objects and components were made; then the engine's parts, group by group
// in this order, whatever order they were added in. So a state machine, a
// sound source or a follow camera always sees what every behaviour did this
// frame.
enum class UpdateGroup { Behaviour, Animation, Sound, Camera };

// What a component does while its object rests far from the camera (see
// Scene::SetActivityArea): keep running (its own code may take a cheaper
// road, looking at object().resting()), or rest: no FixedUpdate, Update or
// LateUpdate until the object wakes. Its timed routines keep their time
// either way, and contacts still reach it (and wake the object).
enum class AtDistance { Run, Rest };

class Component {
public:
    virtual ~Component() = default;

    // The class name shown in snapshots and used in level files.
    virtual const char* TypeName() const = 0;
    // The named fields of the class (see Fields.h). Base: none.
    virtual void Fields(FieldVisitor&) {}

    // Which group's turn this component's Update and LateUpdate take.
    virtual UpdateGroup updateGroup() const { return UpdateGroup::Behaviour; }

    // Asked as the object goes to rest. Base: keep running, which is always
    // right; a class rests only where resting cannot change what it does.
    virtual AtDistance atDistance() const { return AtDistance::Run; }
    // The object went to rest, or woke after `restedSeconds` of game time
    // (before its next frame work): a resting class catches up here what
    // can be caught up in one go.
    virtual void OnRestBegin() {}
    virtual void OnRestEnd(double /*restedSeconds*/) {}

    // Hooks, in the order the engine calls them in a frame. All optional.
    // The frame passes walk only the components that have the hook: the
    // base versions tell the scene, the first time they are called, that
    // the class has none.
    virtual void Awake() {}                                // when created (first time active)
    virtual void Start() {}                                // before the first physics step or frame update
    virtual void FixedUpdate() { lacks_ |= kFixedPass; }   // every physics step, before the world steps
    virtual void Update() { lacks_ |= kUpdatePass; }       // every frame
    virtual void LateUpdate() { lacks_ |= kLatePass; }     // every frame, after all frame updates
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnEnable() {}   // object became active in the hierarchy
    virtual void OnDisable() {}  // object stopped being active, or is destroyed
    virtual void OnDestroy() {}

    Object& object() const { return *object_; }
    Scene& scene() const;
    bool enabled = true;
    bool IsActiveAndEnabled() const;

    Lifetime& lifetime() { return lifetime_; }

private:
    friend class Object;
    friend class Scene;
    static constexpr uint8_t kFixedPass = 1, kUpdatePass = 2, kLatePass = 4;
    Object* object_ = nullptr;
    Lifetime lifetime_;
    bool awoken_ = false;
    bool started_ = false;
    bool dormant_ = false;  // resting: skipped by the frame passes, which drop it
    uint8_t lacks_ = 0;     // passes whose hook the class does not have
    uint8_t listed_ = 0;    // passes whose list holds this component
    uint32_t order_ = 0;    // place among its object's components
};

// A game behaviour: a component that can run timed routines.
class Behaviour : public Component {
public:
    ~Behaviour() override;
    // Runs the routine at once up to its first wait; it then resumes each
    // frame after the frame updates, once its wait is over.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
};

}  // namespace engine
