// The end of an attempt: GameOver and its sequence, the reload of the level
// or the respawn at the last checkpoint with the level put back as it was
// when that checkpoint was reached.
#include "level/GameManager.h"

#include "ads/AdManager.h"

#include "engine/render.h"
#include "engine/audio.h"
#include "engine/core.h"
#include "engine/physics.h"
#include "engine/ui.h"
#include "level/CheckpointController.h"
#include "level/LevelChanger.h"
#include "level/LevelHooks.h"
#include "level/LevelMissile.h"
#include "level/SoundManager.h"

namespace level {

using engine::Object;
using engine::Ref;

void GameManager::SetTouchButtonsActive(bool active) {
    for (auto* b : {&rightButton, &leftButton, &jumpButton, &shootButton, &pauseButton})
        if (*b) (*b)->SetActive(active);
}

void GameManager::ResetSession() {
    coinsCounter = 0;
    keysCounter = 0;
    checkPointCounter = 0;
    CheckpointController::ReachedPoint = {0, 0, 0};
    RunHooks(Turn::Leave, nullptr);
    ads::AdManager::coinGiven = false;
}

void GameManager::FreezePlayer() {
    if (playerMove) playerMove->Freeze();
}

// The missiles of the last frame's snapshot leave with the attempt: with
// their explosion effect, without its sound.
void GameManager::RemoveMissiles() {
    for (auto& m : parentOfMissiles)
        if (Object* o = m.get()) {
            if (auto* missile = o->GetComponent<LevelMissile>()) missile->DestroyMissile(false);
            else scene().Destroy(o);
        }
}

// The bosses calm down after every death.
void GameManager::CalmBosses() { RunHooks(Turn::GameOver, &scene()); }

// A respawn takes back the keys the bosses dropped, collected or not.
void GameManager::RemoveBossKeys() { RunHooks(Turn::TakeBack, &scene()); }

void GameManager::GameOver() {
    SetTouchButtonsActive(false);
    FreezePlayer();
    if (gameoverCounter++ != 0) return;  // the same death, reported again

    engine::AudioSource::SetGlobalPause(true);
    if (soundManager) {
        if (soundManager->missileFarSound) soundManager->missileFarSound->Stop();
    }
    RemoveMissiles();
    if (soundManager && soundManager->gameoverSound && !soundManager->gameoverSound->isPlaying())
        soundManager->gameoverSound->Play();
    if (playerMove) playerMove->FallDead();
    if (tipText) tipText->text.clear();
    if (levelNumberText) levelNumberText->text.clear();
    StopAllRoutines();
    StartRoutine(GameOverCor());
}

engine::Routine GameManager::GameOverCor() {
    CalmBosses();
    const bool respawn = checkPointCounter > 0;
    if (respawn) RemoveBossKeys();
    if (respawn && playerMove) playerMove->ForgetPotions();
    if (respawn && vcam) vcam->SetActive(false);
    if (gameOverText) gameOverText->text = GameOverSentence;
    co_await engine::WaitForSeconds(kGameOverTextSeconds);

    if (!respawn) {
        if (levelChanger) levelChanger->FadeOut();
        co_await engine::WaitForSeconds(kFadeSeconds);
        if (levelChanger) levelChanger->FadeIn();
        coinsCounter = 0;
        keysCounter = 0;
        timeLeft = kCountdownAfterDeath;
        if (auto* game = scene().game()) game->LoadScene(scene().buildIndex());
        if (gameOverText) gameOverText->text.clear();
        engine::AudioSource::SetGlobalPause(false);
        StopAllRoutines();
        co_return;
    }

    RestoreLevel();
    if (levelChanger) levelChanger->FadeOut();
    co_await engine::WaitForSeconds(kFadeSeconds);
    Respawn();
}

void GameManager::RestorePickups(const engine::Template& fresh, const std::vector<Ref<Object>>& collected,
                                 const char* tag, std::vector<Ref<Object>>& retagged) {
    for (auto& o : collected)
        if (o && fresh) scene().Instantiate(fresh, o->position(), o->rotation());
    retagged.clear();
    for (Object* o : scene().FindGameObjectsWithTag(tag)) {
        retagged.emplace_back(o);
        o->SetTag("Untagged");  // restored once: a later death must not bring it back again
    }
}

void GameManager::RestoreLevel() {
    RestorePickups(coinsPrefab, coinsToInstantiate, "PickupCoin", coinsToResetTag);
    RestorePickups(keysPrefab, keysToInstantiate, "PickupKey", keysToResetTag);
    for (auto& o : enemiesToInstantiate)
        if (o) o->SetActive(true);
    enemiesToInstantiate.clear();
    if (Object* trapsParent = scene().Find("Traps"))
        for (size_t j = 0; j < missilesLocations.size() && j < missilesTypes.size(); ++j)
            if (missilesTypes[j])
                scene().Instantiate(missilesTypes[j], {missilesLocations[j].x, missilesLocations[j].y, 0}, {},
                                    trapsParent);
    RunHooks(Turn::Restore, &scene());  // the key icons as the checkpoint saw them
    coinsCounter = oldCoinsCounter;
    keysCounter = oldKeysCounter;
    timeLeft = kCountdownAfterDeath;
}

void GameManager::Respawn() {
    if (levelChanger) levelChanger->FadeIn();
    if (playerMove) playerMove->Respawn(CheckpointController::ReachedPoint);
    gameoverCounter = 0;
    SetTouchButtonsActive(true);
    if (vcam) vcam->SetActive(true);
    SolidifyTraps();
    if (gameOverText) gameOverText->text.clear();
    if (soundManager) soundManager->PlayCurrentTrack();
    engine::AudioSource::SetGlobalPause(false);
    StopAllRoutines();
}

// The killing trap let the dead character fall through it; every trap is
// solid again for the next attempt.
void GameManager::SolidifyTraps() {
    for (auto& t : traps) {
        if (!t) continue;
        if (auto* box = t->GetComponent<engine::BoxCollider2D>()) box->SetTrigger(false);
        else if (auto* circle = t->GetComponent<engine::CircleCollider2D>()) circle->SetTrigger(false);
    }
}

}  // namespace level
