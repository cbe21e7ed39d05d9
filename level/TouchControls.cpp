#include "level/TouchControls.h"

#include "engine/render.h"
#include "engine/store.h"
#include "engine/core.h"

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
    SetLayout(TouchLayout::Load(engine::Store()), false);
}

void TouchControls::Update() {
    if (std::fabs(CanvasWidth(scene()) - laidOutWidth_) > 0.5f) Apply();  // the screen was resized
}

void TouchControls::SetLayout(TouchLayout layout, bool save) {
    layout_ = layout;
    Apply();
    if (save) layout_.Save(engine::Store());
}

void TouchControls::Apply() {
    laidOutWidth_ = CanvasWidth(scene());
    layout_.Tidy(laidOutWidth_);
    for (int i = 0; i < kPadCount; ++i)
        if (engine::Object* pad = pads_[i].get()) PlacePad(*pad, layout_.places[i], layout_.opacity);
    FrameAboveButtons();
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
