// The ui module's public header, the one file of it that other modules and the game include.
// Canvases, labels, buttons and touch controls.
#pragma once

#include "engine/ui/UI.h"
