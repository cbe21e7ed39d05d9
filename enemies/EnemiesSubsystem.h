// The enemies' registration entry: their templates, classes with statics and
// level object types.
#pragma once

namespace engine {
struct SubsystemSetup;
}

namespace enemies {

void RegisterSubsystem(engine::SubsystemSetup& setup);

}  // namespace enemies
