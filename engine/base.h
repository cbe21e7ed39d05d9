// The base module's public header, the one file of it that other modules and the game include.
// Plain tools every module builds on: vectors and colours, weak references, random numbers, noise,
// JSON and Tiled files, the game clock and the start-up profile.
#pragma once

#include "engine/base/JsonFile.h"
#include "engine/base/Math.h"
#include "engine/base/PerlinNoise.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/StartupProfile.h"
#include "engine/base/TiledMap.h"
#include "engine/base/Time.h"
