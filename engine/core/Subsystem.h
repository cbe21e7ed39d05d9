// How a game's parts plug in. Each part of the game (a folder of its own)
// has one registration entry, `void RegisterSubsystem(engine::SubsystemSetup&)`,
// which adds what it brings: templates (Template.h), classes with static
// fields (Statics.h), the object types its level files may name, and the
// builders of its scene kinds. The program calls every entry once per game,
// so a new part is wired in by its own entry and one line in the program,
// never by editing another part.
#pragma once

#include "engine/core/Game.h"

#include <string>

namespace engine {

struct SubsystemSetup {
    std::string contentDir;  // the folder holding levels/ and assets/
    Game* game = nullptr;    // null when the program only checks files: no scenes are built

    // Adds the builder of a scene kind, when there is a game to build for.
    void AddSceneBuilder(const std::string& kind, Game::SceneBuilder builder) const {
        if (game) game->RegisterBuilder(kind, std::move(builder));
    }
    // Adds to the builder of a kind another part registered before.
    void ExtendSceneBuilder(const std::string& kind, Game::SceneBuilder more) const {
        if (game) game->ExtendBuilder(kind, std::move(more));
    }
};

}  // namespace engine
