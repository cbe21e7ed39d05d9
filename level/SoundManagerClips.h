// Inside the level's sound module: the game's clip designs, split by kind.
// Everyone else calls DefineGameClips() from SoundManager.h.
#pragma once

#include <string>
#include <vector>

namespace level::clips {

// Peak levels: effects peak at -6 dBFS, music a little lower.
constexpr float kEffectPeakDb = -6.0f;
constexpr float kMusicPeakDb = -9.0f;

void DefineEffects();
void DefineMusic();

// The names of every effect clip, in the order they are defined.
const std::vector<std::string>& EffectNames();

}  // namespace level::clips
