// Virtual input: the axis "Horizontal" (-1..1) and the buttons "Jump",
// "Fire1", "Crouch" and "Pause", fed by any number of sources (keyboard,
// game controllers, on-screen touch buttons, the mouse, input scripts).
//
// A press reaches the game in the frame it arrives: a press and release
// between two frames still reads as pressed (and released) in the next frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class Control { Left, Right, Jump, Fire1, Crouch, Pause, Count };

std::optional<Control> ControlFromName(std::string_view name);
const char* ControlName(Control c);

class Input {
public:
    // Where a press comes from; each holds its own state, and a control is
    // held while any source holds it.
    enum class Source { Keyboard, Controller, Touch, Script, Count };

    // Readers (the game).
    float GetAxisRaw(std::string_view axis) const;      // "Horizontal"
    bool GetButtonDown(std::string_view button) const;  // pressed in this frame
    bool GetButton(std::string_view button) const;      // held
    bool GetButtonUp(std::string_view button) const;    // released in this frame
    bool Down(Control c) const { return latched_[Index(c)].down; }
    bool Held(Control c) const { return latched_[Index(c)].held; }
    bool Up(Control c) const { return latched_[Index(c)].up; }

    // Feeders.
    void Set(Source source, Control c, bool held);
    void SetAnalog(float horizontal);  // controller stick, after its dead zone
    void ReleaseAll(Source source);

    // Called by the loop at the start of each frame: fixes what this frame reads.
    void Latch();
    // After Latch: this frame reads nothing held or pressed (something
    // covers the game). Presses made meanwhile are used up, not kept.
    void Withhold();

private:
    static size_t Index(Control c) { return static_cast<size_t>(c); }
    struct Pending {
        bool pressed = false, released = false;
    };
    struct Latched {
        bool down = false, held = false, up = false;
    };
    static constexpr size_t kControls = static_cast<size_t>(Control::Count);
    static constexpr size_t kSources = static_cast<size_t>(Source::Count);
    bool HeldNow(size_t control) const;

    std::array<std::array<bool, kControls>, kSources> held_{};
    std::array<Pending, kControls> pending_{};
    std::array<Latched, kControls> latched_{};
    float analog_ = 0;
    float latchedAnalog_ = 0;
};

}  // namespace engine
