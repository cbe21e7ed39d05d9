#include "level/ControlWords.h"

#include <array>

namespace level {

namespace {

struct Words {
    std::string_view placeholder, keyboard, touch;
};

// The keys are the first of each control's keys (Devices.h); the touch
// screen has no crouch button, so a tip there asks for the keyboard's.
constexpr std::array<Words, 7> kWords = {{
    {"{Run}", "the arrow keys", "the arrow buttons"},
    {"{Left}", "Left", "the left button"},
    {"{Right}", "Right", "the right button"},
    {"{Jump}", "Space", "the jump button"},
    {"{Fire1}", "Ctrl", "the shoot button"},
    {"{Crouch}", "Down", "Down"},
    {"{Pause}", "Esc", "the pause button"},
}};

}  // namespace

std::string NameControls(std::string_view sentence, bool touch) {
    std::string out;
    out.reserve(sentence.size());
    for (size_t i = 0; i < sentence.size();) {
        bool named = false;
        if (sentence[i] == '{')
            for (const Words& w : kWords)
                if (sentence.substr(i, w.placeholder.size()) == w.placeholder) {
                    out += touch ? w.touch : w.keyboard;
                    i += w.placeholder.size();
                    named = true;
                    break;
                }
        if (!named) out += sentence[i++];
    }
    return out;
}

}  // namespace level
