#include "level/TouchControls.h"

#include "engine/render.h"
#include "engine/store.h"
#include "engine/core.h"
#include "engine/ui.h"

#include <algorithm>
#include <cmath>

namespace level {

namespace {
// Where the character's feet are below the point the camera follows (its body).
constexpr float kFeetBelowBody = 0.6f;
}  // namespace

void TouchControls::Fields(engine::FieldVisitor& v) {
    v.Field("feetClearance", feetClearance);
    v.Field("opacity", layout_.opacity);
}

void TouchControls::Start() {
    for (int i = 0; i < kPadCount; ++i) pads_[i].Reset(scene().Find(PadKinds()[i].name));
    if (engine::Object* follow = scene().Find("FollowCamera")) {
        rig_.Reset(follow->GetComponent<engine::FollowCamera>());
        if (rig_) baseOffsetY_ = rig_->offset.y;
    }
    SetLayout(TouchLayout::Load(engine::Store(), CanvasWidth(scene())), false);
}

void TouchControls::Update() {
    if (std::fabs(CanvasWidth(scene()) - laidOutWidth_) > 0.5f) Apply();  // the screen was resized
}

void TouchControls::SetLayout(TouchLayout layout, bool save) {
    layout_ = layout;
    stored_ = TouchLayout::Stored(engine::Store()) || save;
    Apply();
    if (save) layout_.Save(engine::Store());
}

void TouchControls::Apply() {
    float width = CanvasWidth(scene());
    if (!stored_ && width != laidOutWidth_) {
        int opacity = layout_.opacity;  // the defaults follow the screen's shape
        layout_ = TouchLayout::Defaults(width);
        layout_.opacity = opacity;
    }
    laidOutWidth_ = width;
    layout_.Tidy(laidOutWidth_);
    for (int i = 0; i < kPadCount; ++i)
        if (engine::Object* pad = pads_[i].get()) PlacePad(*pad, layout_.places[i], layout_.opacity);
    FrameAboveButtons();
}

void TouchControls::LateUpdate() { ShowForControlsInUse(); }

void TouchControls::ShowForControlsInUse() {
    const engine::Game* game = scene().game();
    bool touch = !game || !game->screen().known() || game->screen().touch;
    for (int i = 0; i < kPadCount; ++i) {
        engine::Object* pad = pads_[i].get();
        if (!pad) continue;
        auto* button = pad->GetComponent<engine::Button>();
        bool shown = touch && (PadKinds()[i].control != engine::Control::Fire1 || !button || button->interactable);
        if (auto* image = pad->GetComponent<engine::Image>()) image->enabled = shown;
        if (button) button->enabled = shown;
        if (auto* held = pad->GetComponent<engine::TouchButton>()) held->enabled = shown;
    }
}

// The camera's framing of the character, not the level, makes room for the
// thumbs: the view's centre sits low enough that the character's feet (and
// what it runs into) clear the top of the buttons, wherever the confiner
// lets it. The rig's own offset is kept when that already does.
void TouchControls::FrameAboveButtons() {
    engine::FollowCamera* rig = rig_.get();
    if (!rig) return;
    float band = layout_.BottomBandTop(laidOutWidth_) / TouchLayout::kCanvasHeight * 2 * rig->orthographicSize;
    float highest = rig->orthographicSize - kFeetBelowBody - band - feetClearance;
    rig->offset.y = std::min(baseOffsetY_, highest);
}

}  // namespace level
