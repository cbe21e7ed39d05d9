/*
 * Passes the game and its content directory on; without a game, nothing is registered.
 */
#include "menu/MenuSubsystem.h"

#include "engine/core.h"
#include "menu/MenuScenes.h"

namespace menu {

void RegisterSubsystem(engine::SubsystemSetup& setup) {
    if (setup.game) RegisterMenuScenes(*setup.game, setup.contentDir);
}

}  // namespace menu
