// The level session's registration entry: the classes with statics of the
// session, the level object kinds, the level's templates and sounds, and the
// "level" scene kind (built from a level file).
#pragma once

namespace engine {
struct SubsystemSetup;
}

namespace level {

void RegisterSubsystem(engine::SubsystemSetup& setup);

}  // namespace level
