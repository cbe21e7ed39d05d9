/*
 * Turns SDL's events into the state of the game's controls and pointers. PollEvents refreshes the
 * play area and passes each event to Handle, which sorts it to the keyboard, mouse, finger or
 * controller code. Keys and pads are kept as sets of what is held, and the controls are worked out
 * again from the whole set after a change. Pointers are first mapped from the window into the play
 * area, then offered to both the UI and the game.
 */
#include "engine/input/Devices.h"

#include "engine/core.h"
#include "engine/platform.h"
#include "engine/ui.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace engine {

namespace {
constexpr size_t kControls = size_t(Control::Count);
}

// Several keys may map to one control, so the release of one key does not by itself mean that the
// control is let go; ApplyKeys settles that.
std::optional<Control> ControlForKey(SDL_Scancode key) {
    switch (key) {
        case SDL_SCANCODE_LEFT:
        case SDL_SCANCODE_A: return Control::Left;
        case SDL_SCANCODE_RIGHT:
        case SDL_SCANCODE_D: return Control::Right;
        case SDL_SCANCODE_SPACE:
        case SDL_SCANCODE_UP:
        case SDL_SCANCODE_W: return Control::Jump;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
        case SDL_SCANCODE_J: return Control::Fire1;
        case SDL_SCANCODE_DOWN:
        case SDL_SCANCODE_S: return Control::Crouch;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_P: return Control::Pause;
        default: return std::nullopt;
    }
}

std::optional<Control> ControlForControllerButton(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Control::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Control::Right;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Control::Crouch;
        case SDL_CONTROLLER_BUTTON_A: return Control::Jump;
        case SDL_CONTROLLER_BUTTON_X:
        case SDL_CONTROLLER_BUTTON_B: return Control::Fire1;
        case SDL_CONTROLLER_BUTTON_START: return Control::Pause;
        default: return std::nullopt;
    }
}

// The raw range is lopsided: -32768 gives slightly less than -1, hence the clamp.
float StickAxis(int16_t raw) { return std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f); }

// Measures the dead zone on the stick's length, so it is round and the direction is kept. The rest
// is stretched to start at 0: with a dead zone of 0.2, a push of 0.6 would give 0.5. A diagonal
// longer than 1 is capped at 1.
Vec2 AimWithDeadZone(Vec2 stick) {
    float size = stick.Length();
    if (size <= kStickDeadZone) return {};
    float scaled = std::min(1.0f, (size - kStickDeadZone) / (1 - kStickDeadZone));
    return stick / size * scaled;
}

// The same stretch for a single axis, with the sign put back at the end.
float StickWithDeadZone(int16_t raw) {
    float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
    float size = std::fabs(v);
    if (size <= kStickDeadZone) return 0;
    return std::copysign((size - kStickDeadZone) / (1 - kStickDeadZone), v);
}

void Devices::UseControls(Game& game, bool touch, bool controller) {
    ScreenInfo screen = game.screen();
    // Input events come many times a second; the screen is set again only when the kind of
    // controls really changes.
    if (screen.touch == touch && screen.controller == controller) return;
    screen.touch = touch;
    screen.controller = controller;
    game.SetScreen(screen);
}

Devices::~Devices() {
    for (auto& [id, pad] : controllers_)
        if (pad.controller) SDL_GameControllerClose(pad.controller);
}

bool Devices::PollEvents(Game& game) {
    // Done before the events, so that pointer positions are mapped with the current window size.
    RefreshScreenSize();
    if (ui) ui->Refresh(game);
    SDL_Event e;
    while (SDL_PollEvent(&e)) Handle(e, game);
    return !quit_;
}

void Devices::Handle(const SDL_Event& e, Game& game) {
    switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: Key(e.key, game); break;
        case SDL_TEXTINPUT:
            if (ui) ui->TextInput(e.text.text);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: Mouse(e, game); break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: Finger(e.tfinger, game); break;
        case SDL_CONTROLLERDEVICEADDED: AddController(e.cdevice.which, game); break;
        case SDL_CONTROLLERDEVICEREMOVED: RemoveController(e.cdevice.which, game); break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            // Makes an entry without an open controller if the id is new, so code that closes pads
            // checks the pointer first.
            Pad& pad = controllers_[e.cbutton.which];
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                pad.buttons.insert(e.cbutton.button);
                UseControls(game, false, true);
            } else {
                pad.buttons.erase(e.cbutton.button);
            }
            ApplyPads(game);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Pad& pad = controllers_[e.caxis.which];
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
                pad.stick = StickWithDeadZone(e.caxis.value);
                // Small drift inside the dead zone gives 0 and does not switch the game to
                // controller controls.
                if (pad.stick != 0) UseControls(game, false, true);
            } else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) pad.rightRaw.x = StickAxis(e.caxis.value);
            else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) pad.rightRaw.y = -StickAxis(e.caxis.value);  // y up
            else break;
            ApplyPads(game);
            break;
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                RefreshScreenSize();
                if (onResize)
                    onResize(ui ? ui->screenWidth() : e.window.data1, ui ? ui->screenHeight() : e.window.data2);
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ReleaseKeys(game);  // their releases would go to another window
                if (ui) ui->CancelAll(game);
            }
            break;
        default: break;
    }
}

void Devices::Key(const SDL_KeyboardEvent& k, Game& game) {
    // Window and editing keys go by their label, game controls by position.
    SDL_Keycode key = k.keysym.sym;
    SDL_Scancode where = k.keysym.scancode;
    // Releases are handled before everything else, so a control held while a text field takes the
    // focus is still let go.
    if (k.type == SDL_KEYUP) {
        if (keys_.erase(where)) ApplyKeys(game);
        return;
    }
    bool enter = key == SDLK_RETURN || key == SDLK_KP_ENTER;
    if (key == SDLK_F11 || (enter && (k.keysym.mod & KMOD_ALT))) {
        // A held key repeats; without this check the window would keep switching.
        if (!k.repeat && window) window->ToggleFullscreen();
        return;
    }
    if (key == SDLK_F3) {
        if (!k.repeat && onToggleOverlay) onToggleOverlay();
        return;
    }
    // While a text field has the focus, presses do not reach the controls: Escape leaves the field
    // instead of pausing. Backspace may repeat, Enter may not.
    if (ui && ui->HasTextFocus()) {
        if (key == SDLK_ESCAPE) ui->Focus(nullptr);
        else ui->EditKey(key == SDLK_BACKSPACE, enter && !k.repeat);
        return;
    }
    if (k.repeat || !ControlForKey(where)) return;
    UseControls(game, false, false);
    keys_.insert(where);
    ApplyKeys(game);
}

// Works out every control from the keys still held. With Left and A both down, letting go of A
// keeps Control::Left on.
void Devices::ApplyKeys(Game& game) {
    std::array<bool, kControls> held{};
    for (SDL_Scancode key : keys_)
        if (auto c = ControlForKey(key)) held[size_t(*c)] = true;
    for (size_t c = 0; c < kControls; ++c) game.input().Set(Input::Source::Keyboard, Control(c), held[c]);
}

void Devices::ReleaseKeys(Game& game) {
    keys_.clear();
    ApplyKeys(game);
}

// Merges all pads into one state: a button on any of them counts, and for each stick the strongest
// push wins, so -0.8 on one and 0.5 on another give -0.8. With no pads left, everything goes to
// zero.
void Devices::ApplyPads(Game& game) {
    std::array<bool, kControls> held{};
    float analog = 0;
    Vec2 aim;
    for (auto& [id, pad] : controllers_) {
        for (int b : pad.buttons)
            if (auto c = ControlForControllerButton(SDL_GameControllerButton(b))) held[size_t(*c)] = true;
        if (std::fabs(pad.stick) > std::fabs(analog)) analog = pad.stick;
        Vec2 a = AimWithDeadZone(pad.rightRaw);
        if (a.Length() > aim.Length()) aim = a;
    }
    for (size_t c = 0; c < kControls; ++c) game.input().Set(Input::Source::Controller, Control(c), held[c]);
    game.input().SetAnalog(analog);
    game.input().SetAim(Input::Source::Controller, aim);
}

// The added event carries a device index, while the later events carry an instance id, so the pad
// is stored under the id read from the opened controller.
void Devices::AddController(int deviceIndex, Game& game) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* gc = SDL_GameControllerOpen(deviceIndex);
    if (!gc) {
        platform::LogWarning("controller " + std::to_string(deviceIndex) + ": cannot open it: " + SDL_GetError());
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gc));
    Pad& pad = controllers_[id];
    if (pad.controller) {
        SDL_GameControllerClose(gc);  // already open: SDL counts opens
        return;
    }
    pad.controller = gc;
    ApplyPads(game);
}

void Devices::RemoveController(SDL_JoystickID id, Game& game) {
    auto it = controllers_.find(id);
    if (it == controllers_.end()) return;
    if (it->second.controller) SDL_GameControllerClose(it->second.controller);
    controllers_.erase(it);
    ApplyPads(game);  // what it held is let go
}

// Takes the size in drawing pixels from the renderer, or the window's size when there is no
// renderer or the query fails. The UI is given the size of the play area only, without the bars.
void Devices::RefreshScreenSize() {
    if (!window || !ui) return;
    int w = 0, h = 0;
    if (SDL_Renderer* r = SDL_GetRenderer(window->sdl()); !r || SDL_GetRendererOutputSize(r, &w, &h) != 0)
        SDL_GetWindowSize(window->sdl(), &w, &h);
    outputWidth_ = w;
    outputHeight_ = h;
    area_ = PlayAreaOf(w, h);
    ui->SetScreenSize(area_.width, area_.height);
}

// A point in the bars comes out negative or beyond the area's size; nothing is clamped here.
Vec2 Devices::ToPlayArea(Vec2 output) const { return {output.x - float(area_.x), output.y - float(area_.y)}; }

// The game pointer gets what the UI does not take: a press on a button is
// the button's, not a shot.
bool Devices::OverUI(Game& game, Vec2 at) const {
    return ui && game.hasScene() && ui->HitTest(game.scene(), at) != nullptr;
}

void Devices::Mouse(const SDL_Event& e, Game& game) {
    if (!ui) return;
    bool motion = e.type == SDL_MOUSEMOTION;
    // SDL also makes mouse events from touches; taking them would count each touch twice, since
    // Finger handles it.
    if ((motion ? e.motion.which : e.button.which) == SDL_TOUCH_MOUSEID) return;  // made from a finger
    if (!motion && e.button.button != SDL_BUTTON_LEFT) return;
    // Window coordinates to drawing pixels (they differ on high-density displays).
    float sx = 1, sy = 1;
    if (window && window->width() > 0 && window->height() > 0 && outputWidth_ > 0) {
        // With a window 800 wide and an output of 1600, x = 100 becomes 200.
        sx = float(outputWidth_) / float(window->width());
        sy = float(outputHeight_) / float(window->height());
    }
    Vec2 at = ToPlayArea(motion ? Vec2{e.motion.x * sx, e.motion.y * sy} : Vec2{e.button.x * sx, e.button.y * sy});
    if (motion) {
        ui->PointerMove(game, UISystem::kMouse, at);
        game.input().PointerMove(UISystem::kMouse, at);
    } else if (e.type == SDL_MOUSEBUTTONDOWN) {
        // Asked before the UI handles the press, so that whatever the press changes in the UI
        // cannot alter the answer.
        if (!OverUI(game, at)) game.input().PointerDown(UISystem::kMouse, at);
        ui->PointerDown(game, UISystem::kMouse, at);
    } else {
        ui->PointerUp(game, UISystem::kMouse, at);
        // Moves and releases go to the game even over the UI, so a press that began in the game
        // and ended on a button does not stay down.
        game.input().PointerUp(UISystem::kMouse, at);
    }
}

// Gives each touch a small int id in place of SDL's 64-bit one. The counter goes back to 0 at
// INT32_MAX, because signed overflow is undefined.
int Devices::FingerId(SDL_FingerID finger) {
    auto it = fingers_.find(finger);
    if (it != fingers_.end()) return it->second;
    nextFinger_ = nextFinger_ == INT32_MAX ? 0 : nextFinger_ + 1;
    return fingers_[finger] = nextFinger_;
}

void Devices::Finger(const SDL_TouchFingerEvent& f, Game& game) {
    if (!ui) return;
    // Fingers come normalised to the whole window, bars included.
    bool whole = outputWidth_ > 0;
    // With an output 1920 wide and an area starting at 240, f.x = 0.5 gives 960 and then 720.
    // Before the output size is known, the UI's size stands in.
    Vec2 at = whole ? ToPlayArea({f.x * float(outputWidth_), f.y * float(outputHeight_)})
                    : Vec2{f.x * float(ui->screenWidth()), f.y * float(ui->screenHeight())};
    int id = FingerId(f.fingerId);
    if (f.type == SDL_FINGERDOWN) {
        UseControls(game, true, false);
        if (!OverUI(game, at)) game.input().PointerDown(id, at);
        ui->PointerDown(game, id, at);
    } else if (f.type == SDL_FINGERMOTION) {
        ui->PointerMove(game, id, at);
        game.input().PointerMove(id, at);
    } else {
        ui->PointerUp(game, id, at);
        game.input().PointerUp(id, at);
        // Forgotten on release, so the next touch gets a new id even if SDL uses the same finger
        // id again.
        fingers_.erase(f.fingerId);
    }
}

}  // namespace engine
