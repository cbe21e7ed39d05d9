// The level's sound board, on the object named "SoundManager": every sound
// source of the level, offered to the other behaviours by field.
#pragma once

#include "engine/Audio.h"
#include "engine/Component.h"

namespace level {

class SoundManager : public engine::Behaviour {
public:
    const char* TypeName() const override { return "SoundManager"; }
    engine::Ref<engine::AudioSource> runSound, jumpSound, shootSound;
};

}  // namespace level
