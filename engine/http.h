// The http module's public header, the one file of it that other modules and the game include.
// Requests over HTTP, answered in later frames.
#pragma once

#include "engine/http/Http.h"
