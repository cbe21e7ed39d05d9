/*
 * Drives the overlay's animator by raising one fade bool while lowering the other, then dropping
 * the raised one a second later through a routine.
 */
#include "level/LevelChanger.h"

#include "engine/render.h"
#include "engine/core.h"

namespace level {

void LevelChanger::Fields(engine::FieldVisitor& v) {
    v.Shown("animator", animator.get());
    v.Field("levelToLoad", levelToLoad);
}

void LevelChanger::Start() {
    if (!animator) animator.Reset(object().GetComponent<engine::Animator>());
    StartRoutine(FadeInCor());
}

void LevelChanger::FadeIn() { StartRoutine(FadeInCor()); }
void LevelChanger::FadeOut() { StartRoutine(FadeOutCor()); }

engine::Routine LevelChanger::FadeInCor() {
    if (animator) {
        animator->SetBool("FadeIn", true);
        animator->SetBool("FadeOut", false);
    }
    co_await engine::WaitForSeconds(kFadeSeconds);
    // Clears only its own bool, so an opposite fade begun during the wait keeps running.
    if (animator) animator->SetBool("FadeIn", false);
}

engine::Routine LevelChanger::FadeOutCor() {
    if (animator) {
        animator->SetBool("FadeOut", true);
        animator->SetBool("FadeIn", false);
    }
    co_await engine::WaitForSeconds(kFadeSeconds);
    if (animator) animator->SetBool("FadeOut", false);
}

// Unlike FadeOut, this starts no routine to drop the bool: "FadeOut" stays on, and the overlay
// dark, until a FadeIn clears it.
void LevelChanger::FadeToLevel(int32_t levelIndex) {
    levelToLoad = levelIndex;
    if (animator) {
        animator->SetBool("FadeOut", true);
        animator->SetBool("FadeIn", false);
    }
}

void LevelChanger::FadeToNextLevel() { FadeToLevel(scene().buildIndex() + 1); }

}  // namespace level
