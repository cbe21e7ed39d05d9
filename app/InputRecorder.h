// Records a windowed session's input as an input script (InputScript.h), so
// that a run played by hand can be replayed headless to the bit.
#pragma once

#include "app/InputScript.h"
#include "engine/input.h"

#include <array>
#include <string>

namespace app {

class InputRecorder {
public:
    // After each frame's input is latched: notes what changed in frame `frame`.
    void Observe(uint64_t frame, const engine::Input& input);
    // A UI button pressed by a pointer in frame `frame`.
    void Click(uint64_t frame, const std::string& objectName);
    const InputScript& script() const { return script_; }
    bool Save(const std::string& file, std::string& error) const;

private:
    static constexpr size_t kControls = static_cast<size_t>(engine::Control::Count);
    std::array<bool, kControls> held_{};
    engine::Vec2 aim_{};
    engine::Vec2 pointer_{};  // where the game pointer was last written
    bool pointerKnown_ = false;
    void Pointer(uint64_t frame, InputEvent::Kind kind, engine::Vec2 at);
    InputScript script_;
};

}  // namespace app
