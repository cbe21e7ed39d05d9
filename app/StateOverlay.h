// The scene's state as an in-game overlay (F3): the scene, the clock and the
// fields of the character and the level controller, drawn over the game.
#pragma once

namespace engine {
class Game;
class Renderer;
}  // namespace engine

namespace app {

void DrawStateOverlay(engine::Renderer& renderer, engine::Game& game, double framesPerSecond);

}  // namespace app
