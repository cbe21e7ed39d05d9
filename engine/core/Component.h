// Components live on objects. Behaviours are components with the engine's
// hooks and timed routines; engine parts (bodies, colliders, sprites, labels,
// animation state machines, sound sources) are components too.
#pragma once

#include "engine/core/Fields.h"
#include "engine/base.h"
#include "engine/core/Routine.h"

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

class Component {
public:
    virtual ~Component() = default;

    // The class name shown in snapshots and used in level files.
    virtual const char* TypeName() const = 0;
    // The named fields of the class (see Fields.h). Base: none.
    virtual void Fields(FieldVisitor&) {}

    // Which group's turn this component's Update and LateUpdate take.
    virtual UpdateGroup updateGroup() const { return UpdateGroup::Behaviour; }

    // Hooks, in the order the engine calls them in a frame. All optional.
    virtual void Awake() {}        // when created (first time active)
    virtual void Start() {}        // before the first physics step or frame update
    virtual void FixedUpdate() {}  // every physics step, before the world steps
    virtual void Update() {}       // every frame
    virtual void LateUpdate() {}   // every frame, after all frame updates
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
    Object* object_ = nullptr;
    Lifetime lifetime_;
    bool awoken_ = false;
    bool started_ = false;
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
