// Virtual input: the axis "Horizontal" (-1..1) and the buttons "Jump",
// "Fire1", "Crouch" and "Pause", fed by any number of sources (keyboard,
// game controllers, on-screen touch buttons, the mouse, input scripts).
//
// Besides the controls, for games that aim: the game pointer (the mouse, or
// the first finger put down on the play area outside the UI) in screen
// pixels of the play area (origin top-left, y down), and the aim stick (a
// controller's right stick, or an input script's "aim"), a direction with
// y up whose length is how far it is pushed (0..1).
//
// A press reaches the game in the frame it arrives: a press and release
// between two frames still reads as pressed (and released) in the next frame.
#pragma once

#include "engine/base.h"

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

    // The game pointer as this frame reads it.
    struct Pointer {
        bool known = false;  // a mouse moved or a finger touched since the start
        Vec2 screen;         // play-area pixels, y down: where it is (or was last)
        bool held = false;   // pressed now
        bool down = false;   // pressed in this frame
        bool up = false;     // released in this frame
        Vec2 pressedAt;      // where the last press began
    };
    const Pointer& pointer() const { return latchedPointer_; }
    // The aim stick: the longest of the sources' (0 when none is pushed).
    Vec2 aim() const { return latchedAim_; }

    // Feeders.
    void Set(Source source, Control c, bool held);
    void SetAnalog(float horizontal);  // controller stick, after its dead zone
    void ReleaseAll(Source source);
    // The pointer: `id` is the mouse or a finger; a finger other than the
    // one that holds the game pointer is ignored until it is lifted. A
    // press that the UI takes (a button under it) is not the game's: the
    // device layer does not pass it on.
    void PointerDown(int id, Vec2 screen);
    void PointerMove(int id, Vec2 screen);
    void PointerUp(int id, Vec2 screen);
    void SetAim(Source source, Vec2 direction);  // clamped to length 1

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
    std::optional<int> pointerOwner_;  // who holds the game pointer
    Pointer pointer_;                  // as it is now, with the edges since the last latch
    Pointer latchedPointer_;
    std::array<Vec2, kSources> aims_{};
    Vec2 latchedAim_{};
};

}  // namespace engine
