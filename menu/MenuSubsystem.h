// The menus' registration entry: the "intro" and "menu" scene kinds.
#pragma once

namespace engine {
struct SubsystemSetup;
}

namespace menu {

void RegisterSubsystem(engine::SubsystemSetup& setup);

}  // namespace menu
