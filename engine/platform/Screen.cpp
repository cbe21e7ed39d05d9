/*
 * Turns a window size into the area drawn in, for example 720 × 1280 into a 405-high band at y
 * 437.
 */
#include "engine/platform/Screen.h"

#include <algorithm>
#include <cmath>

namespace engine {

PlayArea PlayAreaOf(int w, int h) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w >= h) return {0, 0, w, h, false};
    int bandHeight = std::max(1, int(std::lround(float(w) / kLetterboxAspect)));
    return {0, (h - bandHeight) / 2, w, bandHeight, true};
}

}  // namespace engine
