// A missile under the level's "Traps" object, as the level knows it: the
// level records every one at its start, removes them at a death and
// rebuilds them at a respawn. The hazards part's homing missile is one.
#pragma once

#include "engine/core.h"

namespace level {

class LevelMissile : public engine::Behaviour {
public:
    // Removes the missile with its explosion effect, and its sound if asked.
    virtual void DestroyMissile(bool playSound) = 0;
};

}  // namespace level
