// The shape of the screen the game is shown on, and the part of it the game
// is drawn in.
//
// The game is played in landscape. A landscape window of any shape is all
// play area; a portrait one (taller than wide) shows the game in a centred
// 16:9 band, letterboxed, so nothing is ever laid out for a shape the game
// was not made for. Units: drawing pixels of the window, origin top-left.
#pragma once

namespace engine {

struct PlayArea {
    int x = 0, y = 0, width = 0, height = 0;
    bool letterboxed = false;  // a portrait window: bars above and below
    float aspect() const { return height > 0 ? float(width) / float(height) : 16.0f / 9.0f; }
};

// The width over the height of the band a portrait window shows.
inline constexpr float kLetterboxAspect = 16.0f / 9.0f;

PlayArea PlayAreaOf(int windowWidth, int windowHeight);

// What the runner knows of the screen. A size of 0 × 0 means none is known
// (tests that drive the game without a screen): the follow camera then keeps
// the aspect it was given.
struct ScreenInfo {
    int width = 0, height = 0;  // the whole window, drawing pixels
    // The controls in use: a finger on the screen makes the on-screen
    // buttons the controls (shown, and named by tips) until a key or a
    // controller is used; `controller` tells which of those two was.
    bool touch = false;
    bool controller = false;
    bool known() const { return width > 0 && height > 0; }
    PlayArea area() const { return PlayAreaOf(width, height); }
};

}  // namespace engine
