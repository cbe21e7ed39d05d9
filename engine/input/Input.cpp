/*
 * Merges what several sources feed in and fixes the result once per frame. The feeding methods
 * change live state and note edges as they go; Latch copies that state for the readers and then
 * clears the edges. Readers look only at the latched copy, so their answers stay the same however
 * many events arrive before the next Latch. Withhold blanks that copy, so it has to run after
 * Latch, not before.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The order must match the enum Control, because both lookups use the position here as the enum's
// value.
constexpr std::array<const char*, static_cast<size_t>(Control::Count)> kNames = {"Left",  "Right",  "Jump",
                                                                                 "Fire1", "Crouch", "Pause"};
}

std::optional<Control> ControlFromName(std::string_view name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<Control>(i);
    return std::nullopt;
}

const char* ControlName(Control c) { return kNames[static_cast<size_t>(c)]; }

bool Input::HeldNow(size_t control) const {
    for (size_t s = 0; s < kSources; ++s)
        if (held_[s][control]) return true;
    return false;
}

// Edges come from the merged state, not from one source. If the keyboard holds Jump and the
// controller presses it too, before and after are both true and no second press is noted; the
// release comes when the last of them lets go.
void Input::Set(Source source, Control c, bool held) {
    size_t i = Index(c);
    bool before = HeldNow(i);
    held_[static_cast<size_t>(source)][i] = held;
    bool after = HeldNow(i);
    if (!before && after) pending_[i].pressed = true;
    if (before && !after) pending_[i].released = true;
}

void Input::SetAnalog(float horizontal) { analog_ = std::clamp(horizontal, -1.0f, 1.0f); }

// Goes through Set, so a control that another source still holds gets no release edge.
void Input::ReleaseAll(Source source) {
    for (size_t i = 0; i < kControls; ++i) Set(source, static_cast<Control>(i), false);
}

void Input::PointerDown(int id, Vec2 screen) {
    if (pointerOwner_ && *pointerOwner_ != id) return;
    pointerOwner_ = id;
    pointer_.known = true;
    pointer_.screen = pointer_.pressedAt = screen;
    // PointerUp leaves down alone, so a tap between two latches reads as down and up with held
    // false.
    pointer_.held = pointer_.down = true;
}

void Input::PointerMove(int id, Vec2 screen) {
    // The mouse aims whenever it moves; a finger only while it is down.
    if (pointerOwner_ ? *pointerOwner_ != id : id >= 0) return;
    pointer_.known = true;
    pointer_.screen = screen;
}

void Input::PointerUp(int id, Vec2 screen) {
    if (!pointerOwner_ || *pointerOwner_ != id) return;
    pointerOwner_.reset();
    pointer_.screen = screen;
    pointer_.held = false;
    pointer_.up = true;
}

void Input::SetAim(Source source, Vec2 direction) {
    float length = direction.Length();
    // Only longer vectors are scaled: (3, 4) becomes (0.6, 0.8), while a half push of (0.5, 0)
    // keeps its length.
    if (length > 1) direction = direction / length;
    aims_[static_cast<size_t>(source)] = direction;
}

void Input::Latch() {
    for (size_t i = 0; i < kControls; ++i) {
        latched_[i].held = HeldNow(i);
        latched_[i].down = pending_[i].pressed;
        latched_[i].up = pending_[i].released;
        // Cleared only after the copy, so each edge is read in exactly one frame.
        pending_[i] = {};
    }
    latchedAnalog_ = analog_;
    latchedPointer_ = pointer_;
    pointer_.down = pointer_.up = false;
    latchedAim_ = {};
    for (Vec2 a : aims_)
        if (a.Length() > latchedAim_.Length()) latchedAim_ = a;
}

// The live state is untouched: a control still held at the next Latch reads as held again, but
// without a new down edge.
void Input::Withhold() {
    latched_ = {};
    latchedAnalog_ = 0;
    latchedPointer_.held = latchedPointer_.down = latchedPointer_.up = false;
    latchedAim_ = {};
}

float Input::GetAxisRaw(std::string_view axis) const {
    if (axis != "Horizontal") return 0;
    // A press that came and went within the frame still moves for that frame.
    bool right = Held(Control::Right) || Down(Control::Right);
    bool left = Held(Control::Left) || Down(Control::Left);
    float digital = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    // Left and Right together give 1 - 1 = 0, and then the stick's value counts.
    return digital != 0 ? digital : latchedAnalog_;
}

// The buttons are the controls that are not the axis's two directions.
static std::optional<Control> ButtonControl(std::string_view button) {
    auto c = ControlFromName(button);
    // An unknown name gives an empty optional, which equals neither direction and passes through;
    // the readers then return false.
    if (c == Control::Left || c == Control::Right) return std::nullopt;
    return c;
}

bool Input::GetButtonDown(std::string_view b) const {
    auto c = ButtonControl(b);
    return c && Down(*c);
}
bool Input::GetButton(std::string_view b) const {
    auto c = ButtonControl(b);
    return c && (Held(*c) || Down(*c));
}
bool Input::GetButtonUp(std::string_view b) const {
    auto c = ButtonControl(b);
    return c && Up(*c);
}

}  // namespace engine
