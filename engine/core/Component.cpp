#include "engine/core/Component.h"

#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"

namespace engine {

Behaviour::~Behaviour() = default;

RoutineId Behaviour::StartRoutine(Routine routine) {
    // Like a routine of a deactivated object, one started on an inactive object never runs.
    if (!object().activeInHierarchy()) return 0;
    return scene().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineId id) { scene().routines().Stop(id); }

void Behaviour::StopAllRoutines() { scene().routines().StopAll(this); }

}  // namespace engine
