// Level tips name the controls by placeholders, so that a tip says what the
// player has in hand: the keys on a keyboard, the buttons of a game
// controller, the on-screen buttons on a touch screen. "{Run}" (both run controls), "{Left}", "{Right}", "{Jump}",
// "{Fire1}", "{Crouch}", "{Pause}"; anything else in braces stays as it is.
//   "Run with {Run}, jump with {Jump}!"
//     keyboard: "Run with the arrow keys, jump with Space!"
//     touch:    "Run with the arrow buttons, jump with the jump button!"
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Game;
}

namespace level {

enum class ControlsInUse { Keyboard, Controller, Touch };

std::string NameControls(std::string_view sentence, ControlsInUse controls);
// What the player uses on the game's screen now (the keyboard when no game runs).
ControlsInUse ControlsOf(const engine::Game* game);

inline std::string NameControls(std::string_view sentence, bool touch) {
    return NameControls(sentence, touch ? ControlsInUse::Touch : ControlsInUse::Keyboard);
}

}  // namespace level
