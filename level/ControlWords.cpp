/*
 * Replaces the placeholders of a tip with the words for the controls in use. ControlsOf picks the
 * kind of control from the game's screen, and NameControls copies the sentence, looking each
 * placeholder up in kWords.
 */
#include "level/ControlWords.h"

#include "engine/core.h"

#include <array>

namespace level {

namespace {

struct Words {
    std::string_view placeholder, keyboard, controller, touch;
};

// The keys and controller buttons are the first of each control's
// (Devices.h); the touch screen has no crouch button, so a tip there asks
// for the keyboard's.
constexpr std::array<Words, 7> kWords = {{
    {"{Run}", "the arrow keys", "the left stick", "the arrow buttons"},
    {"{Left}", "Left", "the stick to the left", "the left button"},
    {"{Right}", "Right", "the stick to the right", "the right button"},
    {"{Jump}", "Space", "A", "the jump button"},
    {"{Fire1}", "Ctrl", "X", "the shoot button"},
    {"{Crouch}", "Down", "down on the d-pad", "Down"},
    {"{Pause}", "Esc", "Start", "the pause button"},
}};

// The keyboard, or a value outside the enum's three, ends at the keyboard's words.
std::string_view WordFor(const Words& w, ControlsInUse controls) {
    switch (controls) {
        case ControlsInUse::Controller: return w.controller;
        case ControlsInUse::Touch: return w.touch;
        case ControlsInUse::Keyboard: break;
    }
    return w.keyboard;
}

}  // namespace

ControlsInUse ControlsOf(const engine::Game* game) {
    if (!game) return ControlsInUse::Keyboard;
    // Touch wins when the screen reports both touch and a controller.
    if (game->screen().touch) return ControlsInUse::Touch;
    return game->screen().controller ? ControlsInUse::Controller : ControlsInUse::Keyboard;
}

std::string NameControls(std::string_view sentence, ControlsInUse controls) {
    std::string out;
    out.reserve(sentence.size());
    // Inserted words are not scanned again, as i moves past the placeholder: in "{Jump}!" the
    // match takes i from 0 to 6, and "!" is copied as it is. An unknown or unclosed name goes
    // through one character at a time.
    for (size_t i = 0; i < sentence.size();) {
        bool named = false;
        if (sentence[i] == '{')
            for (const Words& w : kWords)
                if (sentence.substr(i, w.placeholder.size()) == w.placeholder) {
                    out += WordFor(w, controls);
                    i += w.placeholder.size();
                    named = true;
                    break;
                }
        if (!named) out += sentence[i++];
    }
    return out;
}

}  // namespace level
