// The online account's registration entry.
#pragma once

namespace engine {
struct SubsystemSetup;
}

namespace online {

void RegisterSubsystem(engine::SubsystemSetup& setup);

}  // namespace online
