// The control-layout screen, opened from the pause panel: the player drags
// the on-screen buttons to where the thumbs want them, drags a button's
// corner dot to resize it, sets how see-through they are, or goes back to
// the default arrangement. Every change is kept on this device at once
// (TouchLayout.h); the level shows under the screen so the player sees what
// the buttons cover.
//
// Names: "ControlLayoutPanel" (starts inactive), a copy of each pad named
// "Layout " + the pad's name with its corner dot "Layout <pad> Resize",
// "OpacitySlider", "ResetLayoutButton", "DoneLayoutButton"; the pause
// panel's "ControlsButton" opens it.
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "engine/ui.h"
#include "level/TouchLayout.h"

#include <array>

namespace level {

class PauseMenuController;
class TouchControls;

class ControlLayoutController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "ControlLayoutController"; }
    void Fields(engine::FieldVisitor& v) override;
    void Update() override;

    void Open();   // from the pause panel, which it hides
    void Close();  // back to the pause panel
    void Reset();  // the default arrangement, forgotten on this device
    void SetOpacity(int percent);

    // Dragging a pad (or its corner dot, to resize it); screen pixels of the play area.
    void BeginDrag(int pad, bool resize, engine::Vec2 screen);
    void Drag(int pad, bool resize, engine::Vec2 screen);
    void EndDrag(int pad);

    engine::Ref<engine::Object> panel;
    engine::Ref<PauseMenuController> menu;
    engine::Ref<engine::Slider> opacitySlider;
    std::array<engine::Ref<engine::Object>, kPadCount> copies;

private:
    TouchControls* Controls() const;
    engine::Vec2 ToCanvas(engine::Vec2 screen) const;
    void ShowCopies();
    TouchLayout layout_ = TouchLayout::Defaults();
    engine::Vec2 grab_;  // from the pointer to the dragged pad's centre
};

// A pad's copy on the layout screen, or its corner dot.
class PadDrag : public engine::Selectable {
public:
    const char* TypeName() const override { return "PadDrag"; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerDrag(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
    engine::Ref<ControlLayoutController> owner;
    int pad = 0;
    bool resize = false;
};

// Builds the screen on its own canvas; `openButtonParent` gets the button that opens it.
ControlLayoutController& BuildControlLayoutScreen(engine::Scene& scene, PauseMenuController& menu);

}  // namespace level
