#include "ads/AdsSubsystem.h"

#include "engine/Subsystem.h"

namespace ads {

void RegisterSubsystem(engine::SubsystemSetup&) {}

}  // namespace ads
