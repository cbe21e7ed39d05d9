// Scenes of the menus: the intro and the main menu.
#pragma once

#include <string>

namespace engine {
class Game;
}

namespace menu {

void RegisterMenuScenes(engine::Game& game, const std::string& contentDir);

}  // namespace menu
