// On the HUD: lays the on-screen buttons out as the player arranged them on
// this device (TouchLayout.h), again whenever the arrangement or the
// screen's width changes, and frames the follow camera so that the
// character stands above the band of buttons along the bottom.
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

    // Space kept between the character's feet and the top of the buttons, units.
    float feetClearance = 0.3f;

    const TouchLayout& layout() const { return layout_; }
    // Tidies the arrangement for this screen, lays the buttons out and, when
    // `save`, keeps it in the store.
    void SetLayout(TouchLayout layout, bool save);

private:
    void Apply();
    void FrameAboveButtons();

    TouchLayout layout_ = TouchLayout::Defaults();
    std::array<engine::Ref<engine::Object>, kPadCount> pads_;
    engine::Ref<engine::FollowCamera> rig_;
    float baseOffsetY_ = 0;
    float laidOutWidth_ = 0;
};

}  // namespace level
