/*
 * Checks how SDL's raw input becomes the game's controls, aim, pointer and text. The mapping, dead
 * zone and window size functions are called directly with tables of inputs and expected results.
 * The DeviceEvents tests build SDL events by hand, so no real device is needed, and pass them
 * through Devices::Handle into a small UI scene. A test first sends its events, then calls
 * Latched, and only then reads the Input, because presses and releases are judged per latch. Flags
 * kept outside the Input, such as a quit request or the kind of controls in use, are read straight
 * after the event.
 */
#include "engine/input.h"
#include "engine/platform.h"
#include "tests/engine/UITestSupport.h"

#include <gtest/gtest.h>

using engine::Control;
using engine::ControlForControllerButton;
using engine::ControlForKey;
using engine::Devices;
using engine::Object;
using engine::Vec2;

namespace {

// Keys are looked up by scancode, the position on the keyboard, and several may share a control.
// The rows with nullopt make sure that other keys stay free.
TEST(KeyboardMapping, KeysToControls) {
    struct Case {
        SDL_Scancode key;
        std::optional<Control> control;
    };
    const Case cases[] = {
        {SDL_SCANCODE_LEFT, Control::Left},    {SDL_SCANCODE_A, Control::Left},
        {SDL_SCANCODE_RIGHT, Control::Right},  {SDL_SCANCODE_D, Control::Right},
        {SDL_SCANCODE_SPACE, Control::Jump},   {SDL_SCANCODE_UP, Control::Jump},
        {SDL_SCANCODE_W, Control::Jump},       {SDL_SCANCODE_LCTRL, Control::Fire1},
        {SDL_SCANCODE_RCTRL, Control::Fire1},  {SDL_SCANCODE_J, Control::Fire1},
        {SDL_SCANCODE_DOWN, Control::Crouch},  {SDL_SCANCODE_S, Control::Crouch},
        {SDL_SCANCODE_ESCAPE, Control::Pause}, {SDL_SCANCODE_P, Control::Pause},
        {SDL_SCANCODE_Q, std::nullopt},        {SDL_SCANCODE_RETURN, std::nullopt},
        {SDL_SCANCODE_F3, std::nullopt},       {SDL_SCANCODE_LSHIFT, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ControlForKey(c.key), c.control) << SDL_GetScancodeName(c.key);
}

// The pad is not a copy of the keyboard: up on the D-pad does nothing, although the up arrow
// jumps.
TEST(ControllerMapping, ButtonsToControls) {
    struct Case {
        SDL_GameControllerButton button;
        std::optional<Control> control;
    };
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Control::Left},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Control::Right},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Control::Crouch},
        {SDL_CONTROLLER_BUTTON_A, Control::Jump},
        {SDL_CONTROLLER_BUTTON_X, Control::Fire1},
        {SDL_CONTROLLER_BUTTON_B, Control::Fire1},
        {SDL_CONTROLLER_BUTTON_START, Control::Pause},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, std::nullopt},
        {SDL_CONTROLLER_BUTTON_Y, std::nullopt},
        {SDL_CONTROLLER_BUTTON_BACK, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ControlForControllerButton(c.button), c.control) << SDL_GameControllerGetStringForButton(c.button);
}

// The dead zone reaches to a quarter of the travel, about 8192, and what lies beyond is stretched
// over 0 to 1. So 20479 gives (20479 - 8192) / (32767 - 8192), about 0.5. Without the stretch the
// value would leap from 0 to 0.25 at the edge.
TEST(ControllerStick, DeadZoneThenEvenRise) {
    struct Case {
        int16_t raw;
        float value;
    };
    for (Case c : {Case{0, 0}, Case{6000, 0}, Case{-8000, 0}, Case{8191, 0}, Case{32767, 1}, Case{-32768, -1},
                   Case{20479, 0.5f}, Case{-20479, -0.5f}})
        EXPECT_NEAR(engine::StickWithDeadZone(c.raw), c.value, 2e-3) << c.raw;
    EXPECT_GT(engine::StickWithDeadZone(8300), 0);  // just past a quarter
}

// Where each key the tests press sits on a US keyboard.
SDL_Scancode UsPosition(SDL_Keycode key) {
    switch (key) {
        case SDLK_a: return SDL_SCANCODE_A;
        case SDLK_p: return SDL_SCANCODE_P;
        case SDLK_q: return SDL_SCANCODE_Q;
        case SDLK_LEFT: return SDL_SCANCODE_LEFT;
        case SDLK_RIGHT: return SDL_SCANCODE_RIGHT;
        case SDLK_SPACE: return SDL_SCANCODE_SPACE;
        case SDLK_ESCAPE: return SDL_SCANCODE_ESCAPE;
        case SDLK_RETURN: return SDL_SCANCODE_RETURN;
        case SDLK_BACKSPACE: return SDL_SCANCODE_BACKSPACE;
        case SDLK_F3: return SDL_SCANCODE_F3;
        case SDLK_F11: return SDL_SCANCODE_F11;
        // A key missing from this table fails the test loudly; otherwise its event would go out
        // with an unknown position and quietly do nothing.
        default: ADD_FAILURE() << "no position for " << SDL_GetKeyName(key); return SDL_SCANCODE_UNKNOWN;
    }
}

// Builds a key event with both the key's label and its position. The position is the US one unless
// where is given, which lets a test act out another keyboard layout.
SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false,
                   std::optional<SDL_Scancode> where = std::nullopt) {
    SDL_Event e{};
    e.type = type;
    e.key.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = where ? *where : UsPosition(key);
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

// The pad number is SDL's instance id, which tells one controller's held buttons from another's.
// No controller is opened, so any number will do.
SDL_Event PadButton(Uint32 type, SDL_JoystickID pad, SDL_GameControllerButton b) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = Uint8(b);
    return e;
}

// The value is SDL's raw axis reading, from -32768 to 32767, with y growing downwards.
SDL_Event PadAxis(SDL_JoystickID pad, SDL_GameControllerAxis axis, int16_t value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = Uint8(axis);
    e.caxis.value = value;
    return e;
}

// Joins a Devices object to a UI scene. The scene is declared before devices, so the UI that
// devices points to is built first and destroyed last. The reference from Latched may be kept, but
// Latched has to be called again after new events before it shows them.
class DeviceEvents : public ::testing::Test {
protected:
    DeviceEvents() { devices.ui = &s.ui; }
    void Send(const SDL_Event& e) { devices.Handle(e, s.g()); }
    engine::Input& Latched() { return s.Latched(); }
    ui_test::UIScene s;
    Devices devices;
};

// A control stays held while at least one of its keys is down. The left arrow goes up while A is
// still pressed, so there is no release yet; it comes only when A goes up too.
TEST_F(DeviceEvents, KeysHoldUntilTheLastKeyOfAControlIsUp) {
    Send(KeyEvent(SDL_KEYDOWN, SDLK_LEFT));
    auto& in = Latched();
    EXPECT_TRUE(in.Down(Control::Left));
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), -1);
    Send(KeyEvent(SDL_KEYDOWN, SDLK_a));  // a second key for the same control
    Send(KeyEvent(SDL_KEYUP, SDLK_LEFT));
    Latched();
    EXPECT_TRUE(in.Held(Control::Left));
    EXPECT_FALSE(in.Up(Control::Left));
    Send(KeyEvent(SDL_KEYUP, SDLK_a));
    Latched();
    EXPECT_TRUE(in.Up(Control::Left));
    EXPECT_FALSE(in.Held(Control::Left));
}

// Position decides, not label. The key labelled A at the US Q position does nothing, and the key
// labelled Q at the US A position runs left.
TEST_F(DeviceEvents, OnAnotherLayoutTheKeysUnderTheSameFingersRun) {
    // AZERTY: the key labelled Q sits where A is on a US keyboard, and A where Q is.
    Send(KeyEvent(SDL_KEYDOWN, SDLK_a, KMOD_NONE, false, SDL_SCANCODE_Q));
    auto& in = Latched();
    EXPECT_FALSE(in.Held(Control::Left));
    Send(KeyEvent(SDL_KEYDOWN, SDLK_q, KMOD_NONE, false, SDL_SCANCODE_A));
    Latched();
    EXPECT_TRUE(in.Held(Control::Left));
    Send(KeyEvent(SDL_KEYUP, SDLK_q, KMOD_NONE, false, SDL_SCANCODE_A));
    Latched();
    EXPECT_FALSE(in.Held(Control::Left));
}

// Press and release both arrive before the latch, so the key is already up when the frame looks.
// The press must be remembered, or a quick tap would make no jump.
TEST_F(DeviceEvents, AQuickTapReachesTheNextFrame) {
    Send(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
    Send(KeyEvent(SDL_KEYUP, SDLK_SPACE));
    auto& in = Latched();
    EXPECT_TRUE(in.GetButtonDown("Jump"));
}

// The operating system keeps sending key-down events while a key is held. The first latch has
// already reported the press, so the repeat may only leave the control held.
TEST_F(DeviceEvents, KeyRepeatsAreNotNewPresses) {
    Send(KeyEvent(SDL_KEYDOWN, SDLK_SPACE));
    Latched();
    Send(KeyEvent(SDL_KEYDOWN, SDLK_SPACE, KMOD_NONE, true));
    auto& in = Latched();
    EXPECT_FALSE(in.Down(Control::Jump));
    EXPECT_TRUE(in.Held(Control::Jump));
}

// A window without focus does not get the key's release, so a key still held would otherwise stay
// pressed for good. The release was already reported in the latch after the focus was lost, so a
// late key-up must not produce a second one.
TEST_F(DeviceEvents, LosingFocusLetsGoOfKeysAndPointers) {
    Send(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Send(focus);
    auto& in = Latched();
    EXPECT_FALSE(in.Held(Control::Right));
    Send(KeyEvent(SDL_KEYUP, SDLK_RIGHT));  // the late release changes nothing
    Latched();
    EXPECT_FALSE(in.Up(Control::Right));
}

TEST_F(DeviceEvents, FunctionKeysAndQuit) {
    int overlayToggles = 0;
    devices.onToggleOverlay = [&] { ++overlayToggles; };
    Send(KeyEvent(SDL_KEYDOWN, SDLK_F3));
    Send(KeyEvent(SDL_KEYDOWN, SDLK_F3, KMOD_NONE, true));  // held: once
    Send(KeyEvent(SDL_KEYDOWN, SDLK_F11));                  // no window: nothing to do, no crash
    // Neither this combination nor F11 may count as an overlay toggle or a request to quit, as the
    // checks below confirm.
    Send(KeyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT));
    EXPECT_EQ(overlayToggles, 1);
    EXPECT_FALSE(devices.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Send(quit);
    EXPECT_TRUE(devices.quitRequested());
}

// While a field has the focus, A and P must not run or pause the game. Characters come only from
// the text event: "ab" less two backspaces is empty, whereas a letter added by the key-down of A
// or P would be left over.
TEST_F(DeviceEvents, TypingGoesToTheFocusedFieldNotTheControls) {
    Object& o = s.Element("Name", {0, 0}, {600, 80}, {960, 700});
    o.AddComponent<engine::Image>();
    auto& field = o.AddComponent<engine::InputField>();
    s.Tap({960, 700});
    ASSERT_TRUE(field.focused());
    Send(KeyEvent(SDL_KEYDOWN, SDLK_a));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "ab", sizeof text.text.text);
    Send(text);
    Send(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE));
    // Unlike for game controls, a repeat counts here and deletes a further character.
    Send(KeyEvent(SDL_KEYDOWN, SDLK_BACKSPACE, KMOD_NONE, true));  // held backspace repeats
    Send(KeyEvent(SDL_KEYDOWN, SDLK_p));
    auto& in = Latched();
    EXPECT_EQ(field.text(), "");
    EXPECT_FALSE(in.Held(Control::Left));
    EXPECT_FALSE(in.Down(Control::Pause));
    Send(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE));  // leaves the field
    EXPECT_FALSE(field.focused());
    // With the focus gone, the same key that was swallowed above is the pause control again.
    Send(KeyEvent(SDL_KEYDOWN, SDLK_p));
    Latched();
    EXPECT_TRUE(in.Down(Control::Pause));
}

// Each pad's holds are tracked separately. X on pad 3 and B on pad 4 both mean Fire1, so letting
// go of X leaves it held. Unplugging pad 3 releases its jump and its stick, but not what pad 4
// holds.
TEST_F(DeviceEvents, ControllerButtonsStickAndUnplugging) {
    Send(PadButton(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_A));
    Send(PadButton(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_X));
    Send(PadButton(SDL_CONTROLLERBUTTONDOWN, 4, SDL_CONTROLLER_BUTTON_B));  // a second pad
    Send(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 32767));
    auto& in = Latched();
    EXPECT_TRUE(in.Down(Control::Jump));
    EXPECT_TRUE(in.Held(Control::Fire1));
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Horizontal"), 1);
    Send(PadButton(SDL_CONTROLLERBUTTONUP, 3, SDL_CONTROLLER_BUTTON_X));
    Latched();
    EXPECT_TRUE(in.Held(Control::Fire1));               // pad 4 still holds B
    Send(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 5000));  // back inside the dead zone
    Latched();
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0);
    Send(PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, -32768));
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 3;
    // A controller that is pulled out sends no button-up or stick-centred events, so its removal
    // has to release everything it held.
    Send(removed);  // pulled out while holding A and the stick
    Latched();
    EXPECT_FALSE(in.Held(Control::Jump));
    EXPECT_TRUE(in.Up(Control::Jump));
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0);
    EXPECT_TRUE(in.Held(Control::Fire1));
    // Only pad 4 is left. Neither pad was announced by an added event; they were known from their
    // button and stick events alone.
    EXPECT_EQ(devices.controllerCount(), 1u);
}

// Key and D-pad hold the same control independently, so releasing the key does not end the run
// while the pad still presses right.
TEST_F(DeviceEvents, KeyboardAndControllerHoldTheSameControlApart) {
    Send(KeyEvent(SDL_KEYDOWN, SDLK_RIGHT));
    Send(PadButton(SDL_CONTROLLERBUTTONDOWN, 1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    Send(KeyEvent(SDL_KEYUP, SDLK_RIGHT));
    auto& in = Latched();
    EXPECT_TRUE(in.Held(Control::Right));
    Send(PadButton(SDL_CONTROLLERBUTTONUP, 1, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
    Latched();
    EXPECT_FALSE(in.Held(Control::Right));
}

// SDL gives finger positions as fractions of the window, 0 to 1, with y growing downwards.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Builds a left-button event in window pixels, y growing downwards. The which argument names the
// source, so a test can pose as the mouse that SDL makes up from touches.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// Two fingers press two buttons at once, and each is followed by its own id. The scene counts y
// upwards and the window downwards, so a button at height 150 is touched at 1080 - 150 = 930.
// Lifting a finger and sliding off the button both let go of the control.
TEST_F(DeviceEvents, FingersInNormalisedCoordinatesPressTouchButtons) {
    auto pad = [&](const char* name, Control c, Vec2 at) {
        Object& o = s.Element(name, {0, 0}, {200, 200}, at);
        o.AddComponent<engine::Image>();
        o.AddComponent<engine::TouchButton>().control = c;
    };
    pad("Right", Control::Right, {400, 150});
    pad("Jump", Control::Jump, {1770, 150});
    // (400, 150) in reference pixels is (400/1920, 930/1080) of the window.
    Send(FingerEvent(SDL_FINGERDOWN, 1001, 400 / 1920.0f, 930 / 1080.0f));
    Send(FingerEvent(SDL_FINGERDOWN, 1002, 1770 / 1920.0f, 930 / 1080.0f));
    auto& in = Latched();
    EXPECT_TRUE(in.Held(Control::Right));
    EXPECT_TRUE(in.Down(Control::Jump));
    Send(FingerEvent(SDL_FINGERUP, 1002, 1770 / 1920.0f, 930 / 1080.0f));
    Send(FingerEvent(SDL_FINGERMOTION, 1001, 0.5f, 0.5f));  // slid off
    Latched();
    EXPECT_FALSE(in.Held(Control::Right));
    EXPECT_FALSE(in.Held(Control::Jump));
}

// The release lies 5 pixels from the press but still on the button, so it counts as a click. SDL
// also makes mouse events out of touches, and since fingers are handled on their own, accepting
// those as well would act on one tap twice.
TEST_F(DeviceEvents, MouseClicksButtonsButMouseEventsMadeFromTouchAreIgnored) {
    int clicks = 0;
    s.AddButton("Play", {960, 540}, {200, 100}, &clicks);
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 960, 540));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 965, 545));
    EXPECT_EQ(clicks, 1);
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 960, 540, SDL_TOUCH_MOUSEID));
    Send(MouseButton(SDL_MOUSEBUTTONUP, 960, 540, SDL_TOUCH_MOUSEID));
    EXPECT_EQ(clicks, 1);
}

// The dead zone goes by the stick's length, not by each axis. (0.2, 0.1) is about 0.22 long and
// gives nothing. Beyond a quarter the length is stretched, so 0.625 gives (0.625 - 0.25) / 0.75 =
// 0.5. The direction is kept, and the length stops at 1.
TEST(ControllerStick, RightStickAimsWithARoundDeadZone) {
    struct Case {
        Vec2 stick;
        Vec2 aim;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{0.2f, 0.1f}, {0, 0}},  // inside the dead zone, along no axis
        {{1, 0}, {1, 0}},
        {{0, -1}, {0, -1}},            // full tilt is length 1
        {{0.6f, 0.8f}, {0.6f, 0.8f}},  // full tilt between the axes keeps its way
        {{0.625f, 0}, {0.5f, 0}},
        {{0.9f, 0.9f}, {0.7071f, 0.7071f}},  // halfway; a square corner clamped to 1
    };
    for (const Case& c : cases) {
        Vec2 got = engine::AimWithDeadZone(c.stick);
        EXPECT_NEAR(got.x, c.aim.x, 1e-3) << c.stick.x << "," << c.stick.y;
        EXPECT_NEAR(got.y, c.aim.y, 1e-3) << c.stick.x << "," << c.stick.y;
    }
}

// Aim counts y upwards, so the raw downward axis changes sign. Both axes at full tilt form a
// corner, which is shortened to length 1, about 0.7071 on each axis.
TEST_F(DeviceEvents, RightStickAimsWithYUpAndUnpluggingLetsItGo) {
    Send(PadAxis(2, SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    Send(PadAxis(2, SDL_CONTROLLER_AXIS_RIGHTY, -32768));  // pushed up: SDL counts y down
    auto& in = Latched();
    EXPECT_NEAR(in.aim().x, 0.7071f, 1e-3);
    EXPECT_NEAR(in.aim().y, 0.7071f, 1e-3);
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0) << "the right stick does not run";
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 2;
    // No event recentres the stick, so the removal itself has to clear the aim.
    Send(removed);
    Latched();
    EXPECT_EQ(in.aim(), Vec2{});
}

// The game has a single pointer, which receives only presses the UI does not take. Its position is
// in window pixels with y downwards, unlike the positions of the UI elements.
TEST_F(DeviceEvents, TheGamePointerGetsPressesOffTheUIAndTheMouseEvenUnpressed) {
    int clicks = 0;
    s.AddButton("Back", {100, 100}, {150, 100}, &clicks);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 700;
    motion.motion.y = 300;
    Send(motion);
    auto& in = Latched();
    EXPECT_TRUE(in.pointer().known);
    EXPECT_EQ(in.pointer().screen, (Vec2{700, 300})) << "the mouse aims without a press";
    EXPECT_FALSE(in.pointer().down);
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 980));  // on the button (its centre is 100 up from the bottom)
    Send(MouseButton(SDL_MOUSEBUTTONUP, 100, 980));
    Latched();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(in.pointer().down) << "a press the UI takes is not the game's";
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 900, 400));
    Latched();
    EXPECT_TRUE(in.pointer().down);
    EXPECT_TRUE(in.pointer().held);
    // The mouse button is still down and owns the pointer, so this finger must not move it or
    // press anew.
    Send(FingerEvent(SDL_FINGERDOWN, 7, 0.1f, 0.1f));  // a second pointer waits its turn
    Send(MouseButton(SDL_MOUSEBUTTONUP, 910, 410));
    Latched();
    EXPECT_TRUE(in.pointer().up);
    // The release carries its own position, so the pointer ends where the button was let go and
    // not where it was pressed.
    EXPECT_EQ(in.pointer().screen, (Vec2{910, 410}));
    // The mouse has been released by now, but the finger does not inherit the pointer halfway
    // through its touch.
    Send(FingerEvent(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    Latched();
    EXPECT_EQ(in.pointer().screen, (Vec2{910, 410})) << "a finger that came down while another held is ignored";
}

// The whole text has to match: a missing side, a third number, a letter among the digits or a
// leading space refuses it, as do zero, negative and oversized values. The separator may be a
// small or a capital x.
TEST(WindowSize, Parsing) {
    struct Case {
        const char* text;
        bool ok;
        int w = 0, h = 0;
    };
    for (Case c :
         {Case{"1280x720", true, 1280, 720}, Case{"800X600", true, 800, 600}, Case{"1x1", true, 1, 1}, Case{"", false},
          Case{"1280", false}, Case{"1280x", false}, Case{"x720", false}, Case{"0x720", false}, Case{"-5x720", false},
          Case{"1280x720x3", false}, Case{"99999x720", false}, Case{"12a0x720", false}, Case{" 1280x720", false}}) {
        // No accepted size is negative, so -1 reveals whether a refused text has written to the
        // outputs.
        int w = -1, h = -1;
        std::string error;
        EXPECT_EQ(engine::ParseWindowSize(c.text, w, h, error), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(w, c.w);
            EXPECT_EQ(h, c.h);
        } else {
            EXPECT_EQ(w, -1) << c.text;  // untouched
            EXPECT_NE(error.find(c.text), std::string::npos) << error;
            // The message also has to show a well-formed size as an example, besides quoting the
            // text it refused.
            EXPECT_NE(error.find("1280x720"), std::string::npos) << error;
        }
    }
}

}  // namespace

namespace {

// The rows form one sequence, and each starts from the state the row before it left, so they
// cannot be reordered freely. Rows that must change nothing follow a finger, where a wrong switch
// away from touch would be seen.
TEST_F(DeviceEvents, TheControlsInUseFollowTheLastFingerKeyOrController) {
    struct Step {
        const char* what;
        SDL_Event event;
        // Both false means the keyboard is in use; the two are not true together in any row.
        bool touch, controller;
    };
    const Step steps[] = {
        {"a finger", FingerEvent(SDL_FINGERDOWN, 7, 0.5f, 0.5f), true, false},
        {"the mouse changes nothing", MouseButton(SDL_MOUSEBUTTONDOWN, 960, 540), true, false},
        {"a key that is no game control", KeyEvent(SDL_KEYDOWN, SDLK_q), true, false},
        {"a game key", KeyEvent(SDL_KEYDOWN, SDLK_SPACE), false, false},
        {"a finger again", FingerEvent(SDL_FINGERDOWN, 8, 0.2f, 0.5f), true, false},
        {"a stick inside its dead zone", PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 2000), true, false},
        {"a controller's button", PadButton(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_A), false, true},
        {"a finger", FingerEvent(SDL_FINGERDOWN, 9, 0.2f, 0.5f), true, false},
        {"a stick pushed", PadAxis(3, SDL_CONTROLLER_AXIS_LEFTX, 30000), false, true},
        {"a game key", KeyEvent(SDL_KEYDOWN, SDLK_LEFT), false, false},
    };
    for (const Step& step : steps) {
        Send(step.event);
        // The screen's flags change as soon as the event is handled, so no latch is needed before
        // reading them.
        EXPECT_EQ(s.g().screen().touch, step.touch) << step.what;
        EXPECT_EQ(s.g().screen().controller, step.controller) << step.what;
    }
}

}  // namespace
