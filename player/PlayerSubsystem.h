// The player's registration entry: the characters, the pickups and their
// effects, and the pickups' classes with statics.
#pragma once

namespace engine {
struct SubsystemSetup;
}

namespace player {

void RegisterSubsystem(engine::SubsystemSetup& setup);

}  // namespace player
