/*
 * Passes one setup, holding the content folder and the game, to seven parts in a fixed order,
 * level first and online last.
 */
#include "app/Subsystems.h"

#include "ads/AdsSubsystem.h"
#include "enemies/EnemiesSubsystem.h"
#include "engine/core.h"
#include "hazards/HazardsSubsystem.h"
#include "level/LevelSubsystem.h"
#include "menu/MenuSubsystem.h"
#include "online/OnlineSubsystem.h"
#include "player/PlayerSubsystem.h"

namespace app {

void RegisterSubsystems(engine::Game* game, const std::string& contentDir) {
    // Lives only until this function returns, so a part must copy what it needs later.
    engine::SubsystemSetup setup{contentDir, game};
    level::RegisterSubsystem(setup);
    player::RegisterSubsystem(setup);
    hazards::RegisterSubsystem(setup);
    enemies::RegisterSubsystem(setup);
    menu::RegisterSubsystem(setup);
    ads::RegisterSubsystem(setup);
    online::RegisterSubsystem(setup);
}

}  // namespace app
