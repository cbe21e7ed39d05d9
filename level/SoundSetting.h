// The music and sound-effect switches, shared by the pause panel and the
// main menu: a stored key ("Music" or "SoundFX", 1 on and 0 off, on when
// missing), its mixer group (0 dB on, -80 dB off) and the switch's picture
// (the "unmute" picture while on, the "mute" one while off).
#pragma once

namespace engine {
class AudioMixer;
class Button;
class Image;
struct Sprite;
}  // namespace engine

namespace level {

inline constexpr float kSoundOnDb = 0, kSoundOffDb = -80;

// Shows the stored setting on the switch and the mixer (either may be null).
void ShowSoundSetting(const char* key, engine::AudioMixer* mixer, engine::Button* button, const engine::Sprite& mute,
                      const engine::Sprite& unmute);
// Turns the stored setting over and shows it on `image` and the mixer.
void ToggleSoundSetting(const char* key, engine::AudioMixer* mixer, engine::Image& image, const engine::Sprite& mute,
                        const engine::Sprite& unmute);

}  // namespace level
