#include "online/OnlineSubsystem.h"

#include "engine/core.h"
#include "online/AccountPanels.h"

namespace online {

// The menu scene is the menu part's; this one adds its account forms to it.
void RegisterSubsystem(engine::SubsystemSetup& setup) {
    setup.ExtendSceneBuilder(
        "menu", [](engine::Scene& s, const engine::SceneEntry&, const engine::SceneList&) { BuildAccountPanels(s); });
}

}  // namespace online
