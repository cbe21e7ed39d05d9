/*
 * Waits for the intro clip to end, then shows the loading panel for a moment and loads the main
 * menu.
 */
#include "menu/IntroVideoController.h"

#include "engine/Game.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/VideoPlayer.h"

namespace menu {

void IntroVideoController::Fields(engine::FieldVisitor& v) {
    v.Shown("vid", vid.get());
    v.Field("LoadingScreenPanel", LoadingScreenPanel);
}

void IntroVideoController::Start() {
    if (!vid) return;
    // The callback is kept by the player, so it holds a Ref that it can test instead of a bare
    // pointer to this behaviour.
    engine::Ref<IntroVideoController> self(this);
    vid->loopPointReached.push_back([self](engine::VideoPlayer& player) {
        if (self) self->CheckOver(player);
    });
}

void IntroVideoController::CheckOver(engine::VideoPlayer&) {
    // The end of the clip and a tap that skips it may both come.
    if (finishing_) return;
    // Stays set, so the wait and the scene load are started once.
    finishing_ = true;
    StartRoutine(VideoFinished());
}

engine::Routine IntroVideoController::VideoFinished() {
    if (LoadingScreenPanel) LoadingScreenPanel->SetActive(true);
    co_await engine::WaitForSeconds(kLoadingSeconds);
    if (auto* game = scene().game()) game->LoadScene(kMainMenu);
}

}  // namespace menu
