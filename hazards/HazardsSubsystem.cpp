#include "hazards/HazardsSubsystem.h"

#include "engine/Statics.h"
#include "engine/Subsystem.h"
#include "hazards/HomingMissile.h"

namespace hazards {

void RegisterSubsystem(engine::SubsystemSetup&) {
    engine::Statics::Register("HomingMissile", HomingMissile::ListStatics);
}

}  // namespace hazards
