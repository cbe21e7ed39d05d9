/*
 * Carries out what the pause and level-complete buttons ask for, and watches the Pause control
 * once per frame. Pausing works through engine-wide state, the audio pause and the time scale,
 * which does not end with the scene, so Resume and the restart and menu actions set it back.
 * Restarting loads the scene directly, while going to the menu or the next level ends in one
 * routine that puts up the loading screen and waits for the load. Collaborators are looked up in
 * Start and checked for null where they are used, so a level may lack some.
 */
#include "level/PauseMenuController.h"

#include "ads/AdManager.h"
#include "engine/base.h"

#include "engine/audio.h"
#include "engine/core.h"
#include "engine/store.h"
#include "engine/ui.h"
#include "level/GameManager.h"
#include "level/NextLevel.h"
#include "level/SoundManager.h"
#include "level/SoundSetting.h"
#include "progress/ProgressKeys.h"

namespace level {

using engine::Object;

std::function<int32_t(int32_t, int32_t)> PauseMenuController::draw = [](int32_t min, int32_t max) {
    return engine::Random::Range(min, max);
};

void PauseMenuController::Fields(engine::FieldVisitor& v) {
    v.Shown("nextLevel", nextLevel.get());
    v.Shown("soundManager", soundManager.get());
    v.Field("PauseMenuPanel", PauseMenuPanel);
    v.Field("LoadingScreenPanel", LoadingScreenPanel);
    v.Field("rightButton", rightButton);
    v.Field("leftButton", leftButton);
    v.Field("jumpButton", jumpButton);
    v.Field("shootButton", shootButton);
    v.Field("pauseButton", pauseButton);
    v.Shown("MusicButton", MusicButton.get());
    v.Shown("SoundFXButton", SoundFXButton.get());
    v.Shown("LoadingAudioSource", LoadingAudioSource.get());
    v.Field("muteSoundFXImage", muteSoundFXImage.image);
    v.Field("unmuteSoundFXImage", unmuteSoundFXImage.image);
    v.Field("muteMusicImage", muteMusicImage.image);
    v.Field("unmuteMusicImage", unmuteMusicImage.image);
    v.Shown("slider", slider.get());
    v.Field("lastRandomNumber", lastRandomNumber);
    v.Field("ObjectsList", ObjectsList);
    v.Field("selectedBackground", selectedBackground);
    v.Shown("adManager", adManager.get());
}

void PauseMenuController::Start() {
    engine::Scene& s = scene();
    nextLevel = s.FindComponentOn<NextLevel>("NextLevel");
    soundManager = s.FindComponentOn<SoundManager>("SoundManager");
    adManager = s.FindComponentOn<ads::AdManager>("AdManager");
    // A mixer assigned beforehand is kept. This has to come before the settings are shown, as the
    // calls below pass the mixers on.
    if (!MusicAudioMixer) MusicAudioMixer = &engine::AudioMixer::Music();
    if (!SoundFXAudioMixer) SoundFXAudioMixer = &engine::AudioMixer::Effects();
    ShowSoundSetting(progress::kMusic, MusicAudioMixer, MusicButton.get(), muteMusicImage, unmuteMusicImage);
    ShowSoundSetting(progress::kSoundFx, SoundFXAudioMixer, SoundFXButton.get(), muteSoundFXImage, unmuteSoundFXImage);
}

// The level's tracks are the only sources of the music group, so the group
// follows the player's "Music" setting: silencing it for good would leave
// every level without music whatever the switch says.
void PauseMenuController::Update() {
    if (MusicAudioMixer)
        MusicAudioMixer->SetFloat("volume",
                                  engine::Store().GetInt(progress::kMusic, 1) != 0 ? kSoundOnDb : kSoundOffDb);
    auto* game = scene().game();
    if (!game || !game->input().Down(engine::Control::Pause)) return;
    if (LoadingScreenPanel && LoadingScreenPanel->activeSelf()) return;  // on the way out: nothing to pause
    if (paused_) {
        Resume();
        ActivatePauseMenuPanel(false);
    } else if (auto* button = pauseButton ? pauseButton->GetComponent<engine::Button>() : nullptr) {
        button->Click();  // nothing while the button is hidden (dying, won)
    }
}

void PauseMenuController::SetTouchButtonsActive(bool active) {
    for (auto* b : {&rightButton, &leftButton, &jumpButton, &shootButton, &pauseButton})
        if (*b) (*b)->SetActive(active);
}

// Leaves the panel to the caller. paused_ is what makes the next press of the Pause control
// resume.
void PauseMenuController::Pause() {
    SetTouchButtonsActive(false);
    engine::AudioSource::SetGlobalPause(true);
    engine::Time::SetTimeScale(0);
    paused_ = true;
}

void PauseMenuController::Resume() {
    SetTouchButtonsActive(true);
    engine::AudioSource::SetGlobalPause(false);
    // Sets normal speed outright; a time scale in force before the pause is not remembered.
    engine::Time::SetTimeScale(1);
    paused_ = false;
}

void PauseMenuController::ActivatePauseMenuPanel(bool activate) {
    if (PauseMenuPanel) PauseMenuPanel->SetActive(activate);
}

void PauseMenuController::ReloadLevel() {
    engine::AudioSource::SetGlobalPause(false);
    // Undone before the load, or a level restarted from the pause panel would begin with time
    // standing still.
    engine::Time::SetTimeScale(1);
    GameManager::ResetSession();
    if (auto* game = scene().game()) game->LoadScene(scene().buildIndex());
}

// Common to both ways out through the loading screen. Lifting the audio pause lets the loading
// sound be heard.
void PauseMenuController::Leave() {
    engine::AudioSource::SetGlobalPause(false);
    GameManager::ResetSession();
    if (soundManager) soundManager->StopAllTracks();
}

void PauseMenuController::LoadMainMenu() {
    Leave();
    engine::Time::SetTimeScale(1);
    StartRoutine(LoadAsynchronously(kMainMenu));
}

void PauseMenuController::LoadNextLevel() {
    std::string name = nextLevel ? nextLevel->nextLevelName : "";
    auto* game = scene().game();
    // A level with no successor, or one naming no scene, leads to the menu.
    if (game && game->scenes().IndexOf(name) < 0) name = kMainMenu;
    Leave();
    StartRoutine(LoadAsynchronously(name));
}

// Update reads the same stored key every frame, so changing the mixer alone would not last.
void PauseMenuController::ToggleMusic(engine::Image& image) {
    ToggleSoundSetting(progress::kMusic, MusicAudioMixer, image, muteMusicImage, unmuteMusicImage);
}

void PauseMenuController::ToggleSoundFX(engine::Image& image) {
    ToggleSoundSetting(progress::kSoundFx, SoundFXAudioMixer, image, muteSoundFXImage, unmuteSoundFXImage);
}

void PauseMenuController::GiveCoins() {
    if (!adManager) return;
    // Names the reward before the video starts; no coins are added here.
    adManager->TypeOfReward = ads::kLevelCompleteCoinsx2;
    adManager->ShowRewardedVideo();
}

// With lastRandomNumber 0 and a range of 0 to 3 the result is 1 or 2.
int32_t PauseMenuController::GenerateRandomNumber(int32_t min, int32_t max) {
    return engine::Random::RangeOtherThan(lastRandomNumber, min, max, draw);
}

// The name is taken by value because the routine runs on over many frames, after the caller's
// string is gone.
engine::Routine PauseMenuController::LoadAsynchronously(std::string levelName) {
    auto* game = scene().game();
    std::shared_ptr<engine::AsyncOperation> op = game ? game->LoadSceneAsync(levelName) : nullptr;
    for (auto* source : engine::AudioSource::All())
        if (&source->object().scene() == &scene() && source->IsActiveAndEnabled()) source->volume = 0;
    if (LoadingAudioSource) {
        // The loop above may have silenced this source too, since it belongs to the same scene.
        LoadingAudioSource->volume = 1;
        LoadingAudioSource->Play();
    }
    if (!ObjectsList.empty()) {
        // The upper bound is exclusive, so passing the size keeps the index valid.
        selectedBackground = ObjectsList[GenerateRandomNumber(0, static_cast<int32_t>(ObjectsList.size()))];
        if (selectedBackground) selectedBackground->SetActive(true);
    }
    if (LoadingScreenPanel) LoadingScreenPanel->SetActive(true);
    if (slider) slider->SetValue(0);
    while (op && !op->isDone) {
        // The bar shows that time passes, not how much is loaded: at 0.0043 a frame it takes about
        // 233 frames to reach 1, nearly 4 s at 60 frames a second.
        if (slider) slider->SetValue(slider->value() + kBarStep);
        co_await engine::NextFrame();
    }
}

}  // namespace level
