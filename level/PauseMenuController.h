// The actions of the pause panel and the level-complete panel: pause and
// resume, restart the level, leave for the main menu or the next level
// behind the loading screen, switch music and sound effects, and ask for the
// doubled coins of a won level. Leaving or restarting a level forgets the
// attempt's coins, keys and checkpoint (GameManager::ResetSession).
//
// The Pause control (Escape, P, a controller's Start) presses the pause
// button, and resumes while the pause panel is shown.
#pragma once

#include "engine/core.h"
#include "engine/render.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class AudioMixer;
class AudioSource;
class Button;
class Image;
class Slider;
}  // namespace engine

namespace ads {
class AdManager;
}

namespace level {

class NextLevel;
class SoundManager;

class PauseMenuController : public engine::Behaviour {
public:
    const char* TypeName() const override { return "PauseMenuController"; }
    void Fields(engine::FieldVisitor& v) override;
    // Looks up its collaborators and shows the stored music and sound settings.
    void Start() override;
    // The music group follows the "Music" setting; the Pause control.
    void Update() override;

    // Touch buttons off, global audio pause on, time scale 0.
    void Pause();
    // Touch buttons on, global audio pause off, time scale 1.
    void Resume();
    void ActivatePauseMenuPanel(bool activate);
    // Restarts the scene at once at normal speed.
    void ReloadLevel();
    // Leave through the loading screen; the next level keeps the time scale.
    void LoadMainMenu();
    void LoadNextLevel();
    // Switch "Music" / "SoundFX" (1 on, 0 off): the stored key, the mixer
    // group (0 dB on, -80 dB off) and the button picture `image`.
    void ToggleMusic(engine::Image& image);
    void ToggleSoundFX(engine::Image& image);
    // The doubled coins of a won level through a rewarded video (paid by
    // the ad adapter once the video was watched to the end).
    void GiveCoins();
    // A uniform whole number in [min, max) other than lastRandomNumber,
    // stored there. A range with no other number gives min.
    int32_t GenerateRandomNumber(int32_t min, int32_t max);
    // Starts loading `levelName`, mutes the scene, plays the loading sound,
    // shows a background other than the last one and the loading screen,
    // and grows the bar by kBarStep every frame (real frames: it runs while
    // paused) until the new scene takes over.
    engine::Routine LoadAsynchronously(std::string levelName);

    engine::Ref<NextLevel> nextLevel;
    engine::Ref<SoundManager> soundManager;
    engine::Ref<engine::Object> PauseMenuPanel;
    engine::Ref<engine::Object> LoadingScreenPanel;
    engine::Ref<engine::Object> rightButton, leftButton, jumpButton, shootButton, pauseButton;
    engine::Ref<engine::Button> MusicButton, SoundFXButton;
    engine::AudioMixer* MusicAudioMixer = nullptr;    // the "Music" group unless set
    engine::AudioMixer* SoundFXAudioMixer = nullptr;  // the "Effects" group unless set
    engine::Ref<engine::AudioSource> LoadingAudioSource;
    engine::Sprite muteSoundFXImage, unmuteSoundFXImage, muteMusicImage, unmuteMusicImage;
    engine::Ref<engine::Slider> slider;
    int32_t lastRandomNumber = 0;
    std::vector<engine::Ref<engine::Object>> ObjectsList;
    engine::Ref<engine::Object> selectedBackground;
    engine::Ref<ads::AdManager> adManager;

    static constexpr float kBarStep = 0.0043f;  // bar value added per frame
    static constexpr const char* kMainMenu = "MainMenu";
    // The uniform draw in [min, max); tests may replace it.
    static std::function<int32_t(int32_t min, int32_t max)> draw;

    bool paused() const { return paused_; }

private:
    void SetTouchButtonsActive(bool active);
    void Leave();
    bool paused_ = false;
};

}  // namespace level
