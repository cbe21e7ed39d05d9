/*
 * Hooks the level session into the engine: one call registers its statics, layers, object kinds,
 * templates and sounds, and installs the builder that turns a "level" scene entry into a scene.
 */
#include "level/LevelSubsystem.h"

#include "ads/AdManager.h"
#include "engine/core.h"
#include "level/CheckpointController.h"
#include "level/GameLayers.h"
#include "level/GameManager.h"
#include "level/LevelObjects.h"
#include "level/LevelScene.h"
#include "level/LevelTemplates.h"
#include "level/SoundManager.h"

#include <filesystem>

namespace level {

void RegisterSubsystem(engine::SubsystemSetup& setup) {
    engine::Statics::Register("GameManager", GameManager::ListStatics);
    engine::Statics::Register("CheckpointController", CheckpointController::ListStatics);
    // Handed over as a function, so the counter is read when it is asked for, not once at
    // registration.
    ads::SetLevelCoins([] { return GameManager::coinsCounter; });
    layers::Register();
    RegisterLevelObjects();
    RegisterLevelTemplates();
    DefineGameClips();  // menus play the game's sounds too
    setup.AddSceneBuilder("level", [contentDir = setup.contentDir](engine::Scene& s, const engine::SceneEntry& e,
                                                                   const engine::SceneList& l) {
        // Without this check an empty file name would make the joined path the base directory
        // itself.
        if (e.file.empty()) throw engine::SceneLoadError("scene \"" + e.name + "\": a level scene needs a file");
        BuildLevelScene(s, (std::filesystem::path(l.baseDir) / e.file).string(), contentDir);
    });
}

}  // namespace level
