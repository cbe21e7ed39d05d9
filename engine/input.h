// The input module's public header, the one file of it that other modules and the game include.
// The controls, the game pointer and the aim stick, and the devices that feed them.
#pragma once

#include "engine/input/Devices.h"
#include "engine/input/Input.h"
