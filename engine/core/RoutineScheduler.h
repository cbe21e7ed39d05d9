// Runs the timed routines of a scene (see Routine.h).
#pragma once

#include "engine/base.h"
#include "engine/core/Routine.h"

#include <vector>

namespace engine {

class Component;

class RoutineScheduler {
public:
    ~RoutineScheduler();
    RoutineId Start(Component& owner, Routine routine);
    void Stop(RoutineId id);
    void StopAll(const Component* owner);
    // Once per frame, after the frame updates.
    void Resume();
    size_t Count() const;
    size_t CountOf(const Component* owner) const;

private:
    struct Entry {
        RoutineId id;
        const Component* owner;
        Ref<Component> ownerRef;
        Routine::Handle handle;
        uint64_t startedFrame;
        bool stopped = false;
    };
    // Advances one routine: true when it has ended.
    bool Step(Entry& e, bool firstRun);
    void Destroy(Entry& e);
    void Compact();

    std::vector<Entry> entries_;
    RoutineId nextId_ = 1;
    RoutineId running_ = 0;  // the routine being resumed right now
    int depth_ = 0;
};

}  // namespace engine
