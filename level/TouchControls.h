// On the HUD: lays the on-screen buttons out as the player arranged them on
// this device (TouchLayout.h), again whenever the arrangement or the
// screen's width changes, and frames the follow camera so that the
// character stands above the band of buttons along the bottom.
//
// The buttons show only while the touch screen is the controls in use
// (engine/Screen.h; with no screen known, as in tests, always), and the
// shoot button only while shooting is possible (it is usable). A hidden
// button neither draws nor takes a press; whether it is switched on stays
// the level session's (a death switches them off).
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "level/TouchLayout.h"

#include <array>

namespace engine {
class FollowCamera;
}

namespace level {

class TouchControls : public engine::Behaviour {
public:
    const char* TypeName() const override { return "TouchControls"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // Space kept between the character's feet and the top of the buttons, units.
    float feetClearance = 0.3f;

    const TouchLayout& layout() const { return layout_; }
    // Tidies the arrangement for this screen, lays the buttons out and, when
    // `save`, keeps it in the store.
    void SetLayout(TouchLayout layout, bool save);

private:
    void Apply();
    void FrameAboveButtons();
    void ShowForControlsInUse();

    TouchLayout layout_ = TouchLayout::Defaults();
    std::array<engine::Ref<engine::Object>, kPadCount> pads_;
    engine::Ref<engine::FollowCamera> rig_;
    float baseOffsetY_ = 0;
    float laidOutWidth_ = 0;
    bool stored_ = false;  // the player's own arrangement, not the defaults for this width
};

}  // namespace level
