// The store module's public header, the one file of it that other modules and the game include.
// The saved key-value store.
#pragma once

#include "engine/store/KeyValueStore.h"
