// The scene's state as an in-game overlay (F3): the scene, the clock and the
// fields of the character, drawn over the game.
//
// Its text changes every frame, so it is not drawn through the text cache
// (which would keep every version for seconds): the overlay rebuilds its
// text ten times a second into the one texture it owns, and draws that
// texture in the frames between. Its cost and its memory stay the same
// however long it is shown.
#pragma once

#include <string>

struct SDL_Texture;

namespace engine {
class Game;
class Renderer;
}  // namespace engine

namespace app {

// What the overlay shows, as lines of text.
std::string StateOverlayText(engine::Game& game, double framesPerSecond);

class StateOverlay {
public:
    static constexpr double kRefreshSeconds = 0.1;  // real time between rebuilds of the text

    StateOverlay() = default;
    ~StateOverlay();
    StateOverlay(const StateOverlay&) = delete;
    StateOverlay& operator=(const StateOverlay&) = delete;

    void Draw(engine::Renderer& renderer, engine::Game& game, double framesPerSecond);
    int rebuilds() const { return rebuilds_; }

private:
    void Release();
    SDL_Texture* texture_ = nullptr;
    engine::Renderer* owner_ = nullptr;  // the texture belongs to this renderer
    int width_ = 0, height_ = 0;
    double nextRefresh_ = -1;
    int rebuilds_ = 0;
};

}  // namespace app
