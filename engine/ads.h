// The ads module's public header, the one file of it that other modules and the game include.
// Rewarded ads behind a service with a simulated and a recorded form.
#pragma once

#include "engine/ads/AdOverlay.h"
#include "engine/ads/AdScript.h"
#include "engine/ads/AdService.h"
#include "engine/ads/RecordingAdService.h"
#include "engine/ads/SimulatedAdService.h"
