/*
 * Turns the end of the intro video into a single scene change, passing from the listener added in
 * Start through CheckOver to the VideoFinished routine.
 */
#include "menu/IntroVideoController.h"

#include "engine/core.h"
#include "engine/video.h"

namespace menu {

void IntroVideoController::Fields(engine::FieldVisitor& v) {
    v.Shown("vid", vid.get());
    v.Field("LoadingScreenPanel", LoadingScreenPanel);
}

void IntroVideoController::Start() {
    if (!vid) return;
    // The listener holds a Ref and tests it, so a player that outlives this controller calls
    // nothing.
    engine::Ref<IntroVideoController> self(this);
    vid->loopPointReached.push_back([self](engine::VideoPlayer& player) {
        if (self) self->CheckOver(player);
    });
}

void IntroVideoController::CheckOver(engine::VideoPlayer&) {
    // The end of the clip and a tap that skips it may both come.
    if (finishing_) return;
    // Never cleared, so the menu is loaded once.
    finishing_ = true;
    StartRoutine(VideoFinished());
}

engine::Routine IntroVideoController::VideoFinished() {
    if (LoadingScreenPanel) LoadingScreenPanel->SetActive(true);
    co_await engine::WaitForSeconds(kLoadingSeconds);
    if (auto* game = scene().game()) game->LoadScene(kMainMenu);
}

}  // namespace menu
