// A homing missile under the level's "Traps" object. The level controller
// records where every missile starts so that a respawn can rebuild them;
// the chase and the explosion arrive with the missile traps.
#pragma once

#include "engine/Component.h"

namespace hazards {

class HomingMissile : public engine::Behaviour {
public:
    const char* TypeName() const override { return "HomingMissile"; }
    // Camera shake after a missile reached the character (read by the camera).
    static bool doShake;
    static void ListStatics(engine::FieldVisitor& v);
};

}  // namespace hazards
