#include "online/OnlineSubsystem.h"

#include "engine/Subsystem.h"

namespace online {

void RegisterSubsystem(engine::SubsystemSetup&) {}

}  // namespace online
