// The platform module's public header, the one file of it that other modules and the game include.
// The services of the device the game runs on: the log, toasts, sharing, links, quitting, the wall
// clock, the window and the screen's shape.
#pragma once

#include "engine/platform/Platform.h"
#include "engine/platform/Screen.h"
#include "engine/platform/Toasts.h"
#include "engine/platform/WallClock.h"
#include "engine/platform/Window.h"
