// The menu's options: the music and sound switches, sharing the game,
// the feedback mail, links and the fireworks.
#include "engine/audio.h"
#include "engine/render.h"
#include "engine/store.h"
#include "engine/core.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "level/SoundSetting.h"
#include "menu/MainMenuController.h"
#include "progress/ProgressKeys.h"

#include <cctype>
#include <cstdio>

namespace menu {

namespace {

// Seconds from the moment an effect is created until it is destroyed.
constexpr double kFireworkSeconds = 5;  // effects are cleared away after a while, like every other effect

}  // namespace

// Each mixer pointer is filled only while it is null, so a mixer assigned beforehand stays in use.
// The two toggles below pass these same pointers on without filling them.
void MainMenuController::SetUpSound() {
    if (!MusicAudioMixer) MusicAudioMixer = &engine::AudioMixer::Music();
    if (!SoundFXAudioMixer) SoundFXAudioMixer = &engine::AudioMixer::Effects();
    level::ShowSoundSetting(progress::kMusic, MusicAudioMixer, MusicButton.get(), muteMusicImage, unmuteMusicImage);
    level::ShowSoundSetting(progress::kSoundFx, SoundFXAudioMixer, SoundFXButton.get(), muteSoundFXImage,
                            unmuteSoundFXImage);
}

void MainMenuController::ToggleMusic(engine::Image& image) {
    level::ToggleSoundSetting(progress::kMusic, MusicAudioMixer, image, muteMusicImage, unmuteMusicImage);
}

void MainMenuController::ToggleSoundFX(engine::Image& image) {
    level::ToggleSoundSetting(progress::kSoundFx, SoundFXAudioMixer, image, muteSoundFXImage, unmuteSoundFXImage);
}

// Works byte by byte, so a character outside ASCII becomes one escape for each of its UTF-8 bytes:
// "é" is the bytes C3 A9 and comes out as %C3%A9.
std::string MainMenuController::MyEscapeURL(const std::string& url) {
    std::string out;
    // The byte must be unsigned: std::isalnum is undefined for negative values other than EOF, and
    // a negative char would be widened before printing and give more than two hex digits.
    for (unsigned char c : url) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += "%20";  // form encoding's "+", then every "+" as %20
        } else {
            // Room for the percent sign, two hex digits and the terminating zero.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Only the subject and the body are escaped. The "?", "&" and "=" between them have to stay plain,
// since they separate the parts of the link.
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
    // Without a main camera the effects are placed around the origin.
    if (auto* cam = engine::Camera::Main(scene())) centre = cam->object().position().xy();
    const engine::Vec3 at{centre.x, centre.y - kFireworksBelow, 0};
    // Effects whose template is not set are passed over. The removal is booked as soon as an
    // effect exists, so nothing has to keep track of it afterwards.
    for (const engine::Template* t : {&Fireworks1, &Fireworks2, &Fireworks3, &Fireworks4})
        if (*t)
            if (engine::Object* fx = scene().Instantiate(*t, at)) scene().Destroy(fx, kFireworkSeconds);
}

}  // namespace menu
