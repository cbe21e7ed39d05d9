// How the menu shows panels opened over one another: the one opened last is
// in front, drawn over the others with one scrim between it and everything
// behind, and only it shows its close (or back) button; the scrim takes the
// presses meant for what is behind. Closing the front panel brings the one
// opened before it to the front again.
//
// It only draws: which panels are open and their tweens are the menu
// controller's, which tells it of every panel it opens or closes. Panels
// inside another panel (the shop's two tabs) go with their panel.
#pragma once

#include "engine/core.h"
#include "engine/base.h"

#include <vector>

namespace engine {
class Image;
class Object;
}  // namespace engine

namespace menu {

class PanelStack : public engine::Behaviour {
public:
    const char* TypeName() const override { return "PanelStack"; }
    void Fields(engine::FieldVisitor& v) override;
    void LateUpdate() override;

    // From the menu controller: a panel was opened (true) or closed.
    void PanelChanged(engine::Object& panel, bool open);
    engine::Object* front() const;

    engine::Ref<engine::Object> scrim;  // full screen, under the front panel
    float scrimAlpha = 0.72f;
    double scrimSeconds = 0.2;  // to fade in or out, as long as a panel's tween

private:
    void Restack();
    static void ShowClosers(engine::Object& panel, bool shown);
    std::vector<engine::Ref<engine::Object>> open_;  // in the order opened; the last is in front
};

}  // namespace menu
