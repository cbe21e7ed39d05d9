// The music and sound switches of a panel (the main menu's options card and
// the pause panel), wired to their controller: a click turns the setting over
// through the controller, which also keeps the switches and the four pictures
// they show.
#pragma once

#include "engine/core.h"
#include "engine/base.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace level {

// `Controller` has ToggleMusic(Image&) and ToggleSoundFX(Image&), and the
// fields MusicButton, SoundFXButton, muteMusicImage, unmuteMusicImage,
// muteSoundFXImage and unmuteSoundFXImage.
template <class Controller>
void WireSoundSwitches(engine::Ref<Controller> controller, engine::Button& music, engine::Button& sound) {
    engine::Ref<engine::Image> musicImage(music.object().GetComponent<engine::Image>());
    engine::Ref<engine::Image> soundImage(sound.object().GetComponent<engine::Image>());
    music.onClick = [controller, musicImage] {
        if (controller && musicImage) controller->ToggleMusic(*musicImage);
    };
    sound.onClick = [controller, soundImage] {
        if (controller && soundImage) controller->ToggleSoundFX(*soundImage);
    };
    Controller& c = *controller.get();
    c.MusicButton.Reset(&music);
    c.SoundFXButton.Reset(&sound);
    c.muteMusicImage = engine::Sprite::Of("ui/button_round_music_off.svg");
    c.unmuteMusicImage = engine::Sprite::Of("ui/button_round_music_on.svg");
    c.muteSoundFXImage = engine::Sprite::Of("ui/button_round_sound_off.svg");
    c.unmuteSoundFXImage = engine::Sprite::Of("ui/button_round_sound_on.svg");
}

}  // namespace level
