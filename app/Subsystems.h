// Every part of the game, registered with a game (or, with none, for
// checking level files). Adding a part: its own RegisterSubsystem and one
// line in Subsystems.cpp.
#pragma once

#include <string>

namespace engine {
class Game;
}

namespace app {

void RegisterSubsystems(engine::Game* game, const std::string& contentDir);

}  // namespace app
