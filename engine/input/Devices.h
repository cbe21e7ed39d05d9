// Input devices: the keyboard, game controllers (plugged in and out at any
// time), the mouse and touch fingers, turned into the game's controls
// (Input.h) and UI pointers (UI.h) as their events arrive, so that a press
// reaches the game in the frame it happens.
//
// Keyboard: Left/A → Left, Right/D → Right, Space/Up/W → Jump,
// Left or right Ctrl and J → Fire1, Down/S → Crouch, Escape/P → Pause.
// While a text field has focus, keys type instead (releases still count).
// F3 asks for the state overlay; F11 and Alt+Enter toggle fullscreen.
//
// Controllers: the left stick's x axis, outside a dead zone of 0.25 and
// rescaled to reach 1 at full tilt → the analog axis; the right stick,
// with the same dead zone around its centre → the aim; d-pad left/right →
// Left/Right, d-pad down → Crouch, A → Jump, X or B → Fire1, Start → Pause.
//
// Pointers: the left mouse button is one finger (UISystem::kMouse); touch
// fingers arrive in coordinates normalised to the window. Both reach the UI
// in pixels of the play area (Screen.h), which the UI is laid out in, and
// the game pointer (Input::pointer) unless a press lands on the UI.
//
// The controls in use (ScreenInfo::touch, ::controller) follow the player:
// a finger put down makes them the touch screen's, a game key or a
// controller's button or stick the keyboard's or the controller's. The
// mouse changes nothing: it clicks menus whatever else is in use.
#pragma once

#include "engine/input/Input.h"
#include "engine/base.h"
#include "engine/platform.h"

#include <SDL_events.h>
#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>

namespace engine {

class Game;
class UISystem;
class Window;

constexpr float kStickDeadZone = 0.25f;

// Game controls follow where a key sits, not what it is labelled, so the
// letter keys fall under the same fingers on any keyboard layout (on AZERTY
// the keys labelled Q and D run left and right).
std::optional<Control> ControlForKey(SDL_Scancode key);
std::optional<Control> ControlForControllerButton(SDL_GameControllerButton button);
// A raw stick axis (-32768..32767) as -1..1: 0 inside the dead zone, then
// rising evenly to ±1.
float StickWithDeadZone(int16_t raw);
// A raw stick axis as -1..1, no dead zone.
float StickAxis(int16_t raw);
// A stick's two axes as an aim: 0 within the dead zone around the centre,
// then rising evenly to length 1, the direction kept.
Vec2 AimWithDeadZone(Vec2 stick);

class Devices {
public:
    Devices() = default;
    ~Devices();
    Devices(const Devices&) = delete;
    Devices& operator=(const Devices&) = delete;

    // Optional partners: the window (fullscreen, pointer scale, size) and
    // the UI that gets pointers and typing.
    Window* window = nullptr;
    UISystem* ui = nullptr;
    std::function<void()> onToggleOverlay;                // F3
    std::function<void(int width, int height)> onResize;  // drawing pixels

    // Handles every waiting event; call from Game::pollInput. False once
    // the player asked to quit (window closed).
    bool PollEvents(Game& game);
    // One event: PollEvents uses it; tests feed events through it.
    void Handle(const SDL_Event& event, Game& game);
    bool quitRequested() const { return quit_; }
    size_t controllerCount() const { return controllers_.size(); }

private:
    struct Pad {
        SDL_GameController* controller = nullptr;  // null when known only by its events
        std::set<int> buttons;
        float stick = 0;
        Vec2 rightRaw;  // the right stick, -1..1 each, y up
    };
    void Key(const SDL_KeyboardEvent& e, Game& game);
    void ApplyKeys(Game& game);
    void ApplyPads(Game& game);
    void ReleaseKeys(Game& game);
    void AddController(int deviceIndex, Game& game);
    void RemoveController(SDL_JoystickID id, Game& game);
    int FingerId(SDL_FingerID finger);
    void RefreshScreenSize();
    Vec2 ToPlayArea(Vec2 output) const;  // drawing pixels of the window to those of the play area
    bool OverUI(Game& game, Vec2 at) const;
    void Mouse(const SDL_Event& e, Game& game);
    void Finger(const SDL_TouchFingerEvent& e, Game& game);
    static void UseControls(Game& game, bool touch, bool controller);

    std::set<SDL_Scancode> keys_;  // mapped keys held now, by position
    std::map<SDL_JoystickID, Pad> controllers_;
    std::map<SDL_FingerID, int> fingers_;
    int nextFinger_ = 0;
    int outputWidth_ = 0, outputHeight_ = 0;  // the window in drawing pixels; 0 until known
    PlayArea area_;
    bool quit_ = false;
};

}  // namespace engine
