// The audio module's public header, the one file of it that other modules and the game include.
// Sound sources, the mixer and synthesised clips.
#pragma once

#include "engine/audio/Audio.h"
#include "engine/audio/AudioChannels.h"
#include "engine/audio/AudioSynth.h"
