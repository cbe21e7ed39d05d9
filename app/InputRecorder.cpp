#include "app/InputRecorder.h"

#include <cmath>
#include <fstream>

namespace app {

void InputRecorder::Observe(uint64_t frame, const engine::Input& input) {
    for (size_t i = 0; i < kControls; ++i) {
        auto c = static_cast<engine::Control>(i);
        bool held = input.Held(c);
        if (input.Down(c) && !held && !held_[i]) {
            script_.Add({frame, InputEvent::Kind::Press, c, {}, {}, {}});  // came and went within the frame
        } else if (held != held_[i]) {
            script_.Add({frame, held ? InputEvent::Kind::Down : InputEvent::Kind::Up, c, {}, {}, {}});
        }
        held_[i] = held;
    }
    // The aim stick, rounded to a hundredth so a resting stick's noise
    // does not write a line every frame.
    engine::Vec2 aim{std::round(input.aim().x * 100) / 100, std::round(input.aim().y * 100) / 100};
    if (!(aim == aim_)) {
        InputEvent e{frame, InputEvent::Kind::Aim, engine::Control::Left, {}, {}, {}};
        e.aim = aim;
        script_.Add(e);
        aim_ = aim;
    }
    // The game pointer in whole pixels: where it was pressed, where it went,
    // where it was let go (a click within one frame gives a press and a
    // release).
    const engine::Input::Pointer& p = input.pointer();
    auto whole = [](engine::Vec2 v) { return engine::Vec2{std::round(v.x), std::round(v.y)}; };
    if (p.down) Pointer(frame, InputEvent::Kind::PointerDown, whole(p.pressedAt));
    if (p.known && !(whole(p.screen) == pointer_ && pointerKnown_) && !p.up)
        Pointer(frame, InputEvent::Kind::PointerMove, whole(p.screen));
    if (p.up) Pointer(frame, InputEvent::Kind::PointerUp, whole(p.screen));
}

void InputRecorder::Pointer(uint64_t frame, InputEvent::Kind kind, engine::Vec2 at) {
    InputEvent e{frame, kind, engine::Control::Left, {}, {}, {}};
    e.aim = at;
    script_.Add(e);
    pointer_ = at;
    pointerKnown_ = true;
}

void InputRecorder::Click(uint64_t frame, const std::string& objectName) {
    script_.Add({frame, InputEvent::Kind::Click, engine::Control::Left, objectName, {}, {}});
}

bool InputRecorder::Save(const std::string& file, std::string& error) const {
    std::ofstream out(file);
    out << "# recorded by hopvault --record\n" << script_.Write();
    if (!out) {
        error = "cannot write " + file;
        return false;
    }
    return true;
}

}  // namespace app
