// The video module's public header, the one file of it that other modules and the game include.
// Decoded video clips played on the UI.
#pragma once

#include "engine/video/VideoDecoder.h"
#include "engine/video/VideoPlayer.h"
