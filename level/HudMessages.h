// On the HUD: its messages across the middle of the screen (the tip, the
// level banner, the checkpoint, game-over and win texts) step back while a
// panel covers the middle, so no letters stick out round a panel's edges.
// The counts, the timer and the buttons are not touched.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <array>

namespace engine {
class TextLabel;
}

namespace level {

class HudMessages : public engine::Behaviour {
public:
    const char* TypeName() const override { return "HudMessages"; }
    void Fields(engine::FieldVisitor& v) override;
    void Start() override;
    void LateUpdate() override;

    // The level-complete panel hides the messages once its slide from above
    // has brought it this close to its place (reference pixels): its lower
    // edge then covers the win text.
    float completeCoversBelow = 570;
    bool hidden = false;

private:
    bool Covered() const;
    std::array<engine::Ref<engine::TextLabel>, 5> labels_;
    engine::Ref<engine::Object> pausePanel_, layoutPanel_, completePanel_;
};

}  // namespace level
