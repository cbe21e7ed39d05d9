/*
 * Keeps an on/off sound switch in the store under a key, and makes a picture and a mixer's volume
 * follow it.
 */
#include "level/SoundSetting.h"

#include "engine/audio.h"
#include "engine/store.h"
#include "engine/core.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace level {

namespace {
// A key not stored yet counts as on.
bool IsOn(const char* key) { return engine::Store().GetInt(key, 1) != 0; }
}  // namespace

void ShowSoundSetting(const char* key, engine::AudioMixer* mixer, engine::Button* button, const engine::Sprite& mute,
                      const engine::Sprite& unmute) {
    const bool on = IsOn(key);
    // Button and mixer are both optional.
    if (auto* image = button ? button->object().GetComponent<engine::Image>() : nullptr)
        image->sprite = on ? unmute : mute;
    if (mixer) mixer->SetFloat("volume", on ? kSoundOnDb : kSoundOffDb);
}

void ToggleSoundSetting(const char* key, engine::AudioMixer* mixer, engine::Image& image, const engine::Sprite& mute,
                        const engine::Sprite& unmute) {
    // The state before the flip, so each choice below is the reverse of the one in
    // ShowSoundSetting().
    const bool on = IsOn(key);
    image.sprite = on ? mute : unmute;
    engine::Store().SetInt(key, on ? 0 : 1);
    if (mixer) mixer->SetFloat("volume", on ? kSoundOffDb : kSoundOnDb);
}

}  // namespace level
