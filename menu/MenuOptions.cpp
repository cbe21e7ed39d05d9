// The menu's options: the music and sound switches, sharing the game,
// the feedback mail, links and the fireworks.
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/KeyValueStore.h"
#include "engine/Object.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/UI.h"
#include "menu/MainMenuController.h"
#include "progress/ProgressKeys.h"

#include <cctype>
#include <cstdio>

namespace menu {

namespace {

constexpr double kFireworkSeconds = 5;  // effects are cleared away after a while, like every other effect

}  // namespace

void MainMenuController::SetUpSound() {
    if (!MusicAudioMixer) MusicAudioMixer = &engine::AudioMixer::Music();
    if (!SoundFXAudioMixer) SoundFXAudioMixer = &engine::AudioMixer::Effects();
    auto show = [](const char* key, engine::AudioMixer* mixer, engine::Button* button, const engine::Sprite& mute,
                   const engine::Sprite& unmute) {
        const bool on = engine::Store().GetInt(key, 1) != 0;
        if (auto* image = button ? button->object().GetComponent<engine::Image>() : nullptr)
            image->sprite = on ? unmute : mute;
        if (mixer) mixer->SetFloat("volume", on ? kOnDb : kOffDb);
    };
    show(progress::kMusic, MusicAudioMixer, MusicButton.get(), muteMusicImage, unmuteMusicImage);
    show(progress::kSoundFx, SoundFXAudioMixer, SoundFXButton.get(), muteSoundFXImage, unmuteSoundFXImage);
}

void MainMenuController::Toggle(const char* key, engine::AudioMixer* mixer, engine::Image& image,
                                const engine::Sprite& mute, const engine::Sprite& unmute) {
    auto& store = engine::Store();
    const bool on = store.GetInt(key, 1) != 0;
    image.sprite = on ? mute : unmute;
    store.SetInt(key, on ? 0 : 1);
    if (mixer) mixer->SetFloat("volume", on ? kOffDb : kOnDb);
}

void MainMenuController::ToggleMusic(engine::Image& image) {
    Toggle(progress::kMusic, MusicAudioMixer, image, muteMusicImage, unmuteMusicImage);
}

void MainMenuController::ToggleSoundFX(engine::Image& image) {
    Toggle(progress::kSoundFx, SoundFXAudioMixer, image, muteSoundFXImage, unmuteSoundFXImage);
}

std::string MainMenuController::MyEscapeURL(const std::string& url) {
    std::string out;
    for (unsigned char c : url) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += "%20";  // form encoding's "+", then every "+" as %20
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string MainMenuController::FeedbackMailLink() const {
    return "mailto:" + feedbackAddress + "?subject=" + MyEscapeURL("Hop Vault Feedback") +
           "&body=" + MyEscapeURL("Hello .. I want to submit a feedback for Hop Vault");
}

std::string MainMenuController::ShareText() const {
    return "I'm Playing Hop Vault - a Super Unique Platform Game with a lot of Challenging Worlds and Levels Where "
           "you can Find the Keys, Collect the Coins and Make your Way through Tricky Traps and Defeat all the "
           "Enemies and Monsters. Play it Now for Free: " +
           storePageLink;
}

void MainMenuController::SendEmail() { OpenURL(FeedbackMailLink()); }

void MainMenuController::OnShareClicked() { engine::platform::Share(ShareText()); }

// The device's handler opens only web links and mail addresses.
void MainMenuController::OpenURL(const std::string& url) { engine::platform::OpenUrl(url); }

void MainMenuController::GenerateFireworks() {
    // The camera is orthographic: the screen's centre is the camera's place.
    engine::Vec2 centre{0, 0};
    if (auto* cam = engine::Camera::Main(scene())) centre = cam->object().position().xy();
    const engine::Vec3 at{centre.x, centre.y - kFireworksBelow, 0};
    for (const engine::Template* t : {&Fireworks1, &Fireworks2, &Fireworks3, &Fireworks4})
        if (*t)
            if (engine::Object* fx = scene().Instantiate(*t, at)) scene().Destroy(fx, kFireworkSeconds);
}

}  // namespace menu
