// The end of a level won: WinLevel and the level-complete sequence.
#include "level/GameManager.h"

#include "ads/AdManager.h"
#include "engine/ads.h"
#include "engine/render.h"
#include "engine/audio.h"
#include "engine/store.h"
#include "engine/core.h"
#include "level/NextLevel.h"
#include "level/SoundManager.h"
#include "progress/Balance.h"
#include "progress/ProgressKeys.h"

namespace level {

using engine::Object;

namespace {

// Unlocks the level after this one in its world and difficulty. Finishing an
// earlier level again never takes back levels already unlocked.
void UnlockNextLevel(const std::string& sceneName, int32_t nextLevelNumber) {
    auto wd = progress::WorldAndDifficultyOf(sceneName);
    if (!wd) return;  // a scene of no world and difficulty unlocks nothing
    const std::string key = progress::LevelReachedKey(wd->first, wd->second);
    auto& store = engine::Store();
    // A key not stored yet is written whatever the number. With 5 stored, finishing level 2 offers
    // 3 and the 5 stays.
    if (!store.HasKey(key) || nextLevelNumber > store.GetInt(key, progress::kLevelReachedDefault))
        store.SetInt(key, nextLevelNumber);
}

}  // namespace

void GameManager::WinLevel() {
    // The unlock, the coins and the next track are saved together: a kill
    // leaves the level won or not, never unlocked with its coins lost.
    engine::KeyValueStore::Transaction win(engine::Store());
    SetTouchButtonsActive(false);
    if (nextLevel) UnlockNextLevel(scene().name(), nextLevel->nextLevelNumber);
    if (PlayerCharacter) {
        engine::Vec3 s = PlayerCharacter->localScale();
        scene().tweens().Scale(*PlayerCharacter, {0, 0, s.z}, 0.5);
        scene().Destroy(PlayerCharacter.get(), kPanelDelaySeconds);
    }
    RemoveMissiles();
    auto& store = engine::Store();
    progress::ChangeBalance(store, progress::kCoins, progress::kCoinsDefault, coinsCounter);
    if (playerMove) playerMove->Stop();
    engine::AudioSource::SetGlobalPause(true);
    if (soundManager) {
        if (soundManager->winSound) soundManager->winSound->Play();
        soundManager->AdvanceMusicIndex();
    }
    StartRoutine(WinLevelCor());
}

// Returns the star's animator for the caller to keep, or null if the star is missing or has none.
// The particle burst needs only the star, so it appears even without an animator.
engine::Animator* GameManager::AwardStar(const char* objectName, const char* trigger) {
    Object* star = scene().Find(objectName);
    if (!star) return nullptr;
    auto* animator = star->GetComponent<engine::Animator>();
    if (animator) animator->SetTrigger(trigger);
    if (starsParticle) {
        Object* burst = scene().Instantiate(starsParticle, star->position(), {}, star);
        if (burst) scene().Destroy(burst, 5);  // effects leave after 5 s
    }
    return animator;
}

void GameManager::ShowLevelCompletePanel() {
    if (!LevelCompletePanel) return;
    // The first child is switched on before the slide begins; HudMessages reads this child's state
    // and the panel's height to decide when to hide the messages.
    if (!LevelCompletePanel->children().empty()) LevelCompletePanel->children().front()->SetActive(true);
    engine::Vec3 at = LevelCompletePanel->localPosition();
    // Only the height changes, down to 0; x and z keep their values.
    scene().tweens().MoveLocal(*LevelCompletePanel, {at.x, 0, at.z}, kPanelSlideSeconds);
}

engine::Routine GameManager::WinLevelCor() {
    playTimer = false;
    playTimer2 = false;
    if (winLevelText) winLevelText->text = WinLevelSentence;
    co_await engine::WaitForSeconds(kPanelDelaySeconds);

    ShowLevelCompletePanel();
    if (nextLevel && nextLevel->showAdAfterLevel) engine::Ads().Show(ads::kLevelEndPlacement);
    levelCompleteCoins.Reset(LabelOf("levelCompleteCoins"));
    levelCompleteCoins2.Reset(LabelOf("levelCompleteCoins2"));
    levelCompleteTimer.Reset(LabelOf("levelCompleteTimer"));
    if (levelCompleteCoins) levelCompleteCoins->text = "x" + std::to_string(coinsCounter);
    if (levelCompleteCoins2)
        levelCompleteCoins2->text = "x" + std::to_string(progress::AddToBalance(coinsCounter, coinsCounter));
    if (levelCompleteTimer) levelCompleteTimer->text = timerFormatted;
    starOneAnimator.Reset(AwardStar("Star One", "StarOne"));
    co_await engine::WaitForSeconds(kStarSpacingSeconds);
    starTwoAnimator.Reset(AwardStar("Star Two", "StarTwo"));
    co_await engine::WaitForSeconds(kStarSpacingSeconds);
    starThreeAnimator.Reset(AwardStar("Star Three", "StarThree"));
}

}  // namespace level
