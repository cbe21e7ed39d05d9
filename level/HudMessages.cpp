/*
 * Looks up five labels and three panels once at the start, then after each frame's updates decides
 * whether a panel covers the middle and switches all the labels together.
 */
#include "level/HudMessages.h"

#include "engine/core.h"
#include "engine/render.h"
#include "level/ControlLayoutScreen.h"
#include "level/PauseMenuController.h"

namespace level {

void HudMessages::Fields(engine::FieldVisitor& v) {
    v.Field("completeCoversBelow", completeCoversBelow);
    v.Field("hidden", hidden);
}

void HudMessages::Start() {
    // Must hold as many names as labels_ has entries, since the loop indexes both.
    const char* names[] = {"TextTips", "TextLevelNumber", "TextCheckPoint", "TextGameOver", "TextWinLevel"};
    for (size_t i = 0; i < labels_.size(); ++i) labels_[i].Reset(scene().FindComponentOn<engine::TextLabel>(names[i]));
    // The panels start switched off, out of reach of look-ups: their owners know them.
    if (auto* menu = scene().FindComponentOn<PauseMenuController>("PauseMenu")) pausePanel_ = menu->PauseMenuPanel;
    if (auto* screen = scene().FindComponentOn<ControlLayoutController>("ControlLayoutCanvas"))
        layoutPanel_ = screen->panel;
    completePanel_.Reset(scene().Find("LevelCompletePanel"));
}

bool HudMessages::Covered() const {
    if (pausePanel_ && pausePanel_->activeSelf()) return true;
    if (layoutPanel_ && layoutPanel_->activeSelf()) return true;
    engine::Object* complete = completePanel_.get();
    // The first child is what gets switched on when the level is won, so its state is tested, not
    // the panel's.
    if (!complete || complete->children().empty() || !complete->children().front()->activeSelf()) return false;
    return complete->localPosition().y < completeCoversBelow;
}

void HudMessages::LateUpdate() {
    hidden = Covered();
    // Written every frame, so a label disabled elsewhere is enabled again while nothing covers it.
    for (auto& label : labels_)
        if (label) label->enabled = !hidden;
}

}  // namespace level
