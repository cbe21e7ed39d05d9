// The hazards' registration entry: their templates, classes with statics and
// level object types.
#pragma once

namespace engine {
struct SubsystemSetup;
}

namespace hazards {

void RegisterSubsystem(engine::SubsystemSetup& setup);

}  // namespace hazards
